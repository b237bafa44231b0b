// Plays the host app in the crash tests: the agent starts by its load hook
// on the launch notification and serves 127.0.0.1:<port>; "test.crash"
// faults on the command thread. Arguments: port, a folder for the
// crash reports. The companion app is whatever the desktop names for its
// URL scheme; the general pasteboard is the one of HOME, which it shares.
#include "BVRemoteAutomationManager.h"
#include "BVTestCrashCommand.h"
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

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    Runtime::load();
    std::string folder = argv[2];
    NSBundle::setMainBundle(make<NSBundle>(folder, NSDictionary::dictionaryWithObjectsAndKeys({
                                                       { NSString::create("CFBundleIdentifier"), NSString::create("com.quorbel.vitrello.crashhost") },
                                                       { NSString::create("CVSocketsPort"), NSNumber::numberWithInt(std::atoi(argv[1])) },
                                                   })));
    CrashReporter::sharedReporter().setStorageDirectory(folder + "/crashes");
    BVRemoteAutomationManager::manager()->setSocketsServerInterface("127.0.0.1");
    BVTestCrashCommand::registerCommand();
    NSNotificationCenter::defaultCenter()->postNotificationName(UIApplicationDidFinishLaunchingNotification, UIApplication::sharedApplication());
    NSRunLoop::mainRunLoop()->run();
    return 0;
}
