// Linked only into the test build of the app: until the built-in extensions
// register them at start-up, this registers the command table, the value
// types and the wrapper families when launching finishes, as the agent's
// in-process tests do.
#include "../../BrevantAPI/BVWrapperTestSupport.h"

#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "Brevant.h"
#include "MessageSend.h"
#include "NSNotificationCenter.h"
#include "Runtime.h"
#include "UIApplication.h"

namespace {

BVAutomation::HandlerMappings everyCommand()
{
    static const SEL cmdSelector = "cmd"_sel;
    BVAutomation::HandlerMappings mappings;
    for (Class* type : objc_copyClassList()) {
        if (!type->isSubclassOfClass(BVAutomationHandler::staticClass()) || !type->classMethod(cmdSelector))
            continue;
        if (Ref<NSString> name = msgSend<Ref<NSString>>(type, cmdSelector))
            mappings.emplace(name->UTF8String(), type);
    }
    return mappings;
}

void registerBuiltIns(NSNotification*)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bv_query_test::installBuiltInValueTypes();
    BVViewFactory::factory()->addViewTypes(bv_wrapper_test::builtInWrapperTypes(), 1000);
    Brevant::sharedBrevant()->automationService()->addAutomationHandlerMappings(everyCommand(), -100);
}

}

OBJC_LOAD_HOOK(registerBuiltInsForTheTestApp)
{
    static Ref<NSObject> token = NSNotificationCenter::defaultCenter()->addObserverForName(UIApplicationDidFinishLaunchingNotification, nullptr, nullptr, &registerBuiltIns);
}
