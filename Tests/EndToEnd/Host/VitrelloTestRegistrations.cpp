// Linked only into the test build of the app: registers the value types and
// the wrapper families when launching finishes, as the agent's in-process
// tests do. The command table comes from the built-in recording extension.
#include "../../BrevantAPI/BVWrapperTestSupport.h"

#include "Brevant.h"
#include "NSNotificationCenter.h"
#include "Runtime.h"
#include "UIApplication.h"

namespace {

void registerBuiltIns(NSNotification*)
{
    static bool done = false;
    if (done)
        return;
    done = true;
    bv_query_test::installBuiltInValueTypes();
    BVViewFactory::factory()->addViewTypes(bv_wrapper_test::builtInWrapperTypes(), 1000);
}

}

OBJC_LOAD_HOOK(registerBuiltInsForTheTestApp)
{
    static Ref<NSObject> token = NSNotificationCenter::defaultCenter()->addObserverForName(UIApplicationDidFinishLaunchingNotification, nullptr, nullptr, &registerBuiltIns);
}
