// Linked only into the test build of the app: loads the agent's extensions
// when launching finishes, as the agent's in-process tests do. The value
// types, wrapper families and command table are the built-in extensions'
// own; registering families here besides would put a second, lower-priority
// copy of the UIKit families ahead of the WebKit extension's web view.
#include "BVAPIExtensionLoader.h"
#include "NSNotificationCenter.h"
#include "Runtime.h"
#include "UIApplication.h"

#include <cstdlib>

namespace {

void loadExtensions(NSNotification*)
{
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
}

}

OBJC_LOAD_HOOK(loadExtensionsForTheTestApp)
{
    static Ref<NSObject> token = NSNotificationCenter::defaultCenter()->addObserverForName(UIApplicationDidFinishLaunchingNotification, nullptr, nullptr, &loadExtensions);
    // The companion app's place, for the tests of the hand-off.
    if (const char* companion = std::getenv("VITRELLO_TEST_COMPANION_URL_HANDLER"))
        UIApplication::registerURLSchemeHandler("corvanta", companion);
}
