// Linked only into the test build of the app: loads the agent's extensions
// when launching finishes, as the agent's in-process tests do, and adds
// "test.crash" for the tests of a crash during a command. The value types,
// wrapper families and command table are the built-in extensions' own;
// registering families here besides would put a second, lower-priority copy
// of the UIKit families ahead of the WebKit extension's web view.
#include "BVAPIExtensionLoader.h"
#include "BVTestCrashCommand.h"
#include "NSNotificationCenter.h"
#include "Runtime.h"
#include "UIApplication.h"

namespace {

void loadExtensions(NSNotification*)
{
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
    BVTestCrashCommand::registerCommand();
}

}

OBJC_LOAD_HOOK(loadExtensionsForTheTestApp)
{
    static Ref<NSObject> token = NSNotificationCenter::defaultCenter()->addObserverForName(UIApplicationDidFinishLaunchingNotification, nullptr, nullptr, &loadExtensions);
}
