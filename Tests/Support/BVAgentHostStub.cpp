// Plays the host app in the crash tests: the agent starts by its load hook
// on the launch notification and serves 127.0.0.1:<port>; "test.crash"
// faults on the command thread. Arguments: port, a folder for the
// crash reports, the companion program ("" for none). The general
// pasteboard is the one of HOME, which the companion shares.
#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "BVRemoteAutomationManager.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "CrashReporter.h"
#include "NSBundle.h"
#include "NSNotificationCenter.h"
#include "NSRunLoop.h"
#include "NSValue.h"
#include "Runtime.h"
#include "UIApplication.h"
#include "UIPasteboard.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>

class BVTestCrashCommand : public BVAutomationHandler {
    OBJC_CLASS(BVTestCrashCommand, BVAutomationHandler)
public:
    bool performOperation(nlohmann::json&) override
    {
        // A real fault on a page that may not be touched.
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
        return true;
    }
};
OBJC_IMPLEMENT_CLASS(BVTestCrashCommand)

int main(int argc, char** argv)
{
    if (argc < 4)
        return 2;
    Runtime::load();
    std::string folder = argv[2];
    NSBundle::setMainBundle(make<NSBundle>(folder, NSDictionary::dictionaryWithObjectsAndKeys({
                                                       { NSString::create("CFBundleIdentifier"), NSString::create("com.quorbel.vitrello.crashhost") },
                                                       { NSString::create("CVSocketsPort"), NSNumber::numberWithInt(std::atoi(argv[1])) },
                                                   })));
    CrashReporter::sharedReporter().setStorageDirectory(folder + "/crashes");
    if (*argv[3])
        UIApplication::registerURLSchemeHandler("corvanta", argv[3]);
    BVRemoteAutomationManager::manager()->setSocketsServerInterface("127.0.0.1");
    Brevant::sharedBrevant()->automationService()->addAutomationHandlerMappings({ { "test.crash", BVTestCrashCommand::staticClass() } }, -100);
    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidFinishLaunchingNotification, UIApplication::sharedApplication());
    NSRunLoop::mainRunLoop()->run();
    return 0;
}
