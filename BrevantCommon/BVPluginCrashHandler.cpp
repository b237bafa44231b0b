/*
 * Announces a detected crash through the notification centre, with the report in the user info,
 * then turns the current run loop by hand until a fixed deadline.
 */
#include "BVPluginCrashHandler.h"

#include "BVCrashManager.h"
#include "BVCrashReport.h"
#include "Clock.h"
#include "ClassBuilder.h"
#include "NSNotificationCenter.h"
#include "NSRunLoop.h"

OBJC_IMPLEMENT_CLASS(BVPluginCrashHandler)

void BVPluginCrashHandler::crashManagerDidDetectCrashWithCrashReport(NSObject*, BVCrashReport* report)
{
    auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { NSString::create(BVNotificationCrashDetectedLog), Ref<NSObject>(report) } });
    NSNotificationCenter::defaultCenter()->postNotificationName(BVNotificationCrashDetected, nullptr, userInfo.get());

    NSRunLoop* loop = NSRunLoop::currentRunLoop();
    std::vector<std::string> modes = loop->allModes();
    Clock& clock = Clock::current();
    double deadline = clock.now() + kSpinSeconds;
    // The deadline is tested only between passes over the modes, so the wait can overrun by one
    // pass. The mode list was copied beforehand: a mode added meanwhile is not turned.
    while (clock.now() < deadline) {
        for (const auto& mode : modes)
            loop->runMode(mode, 0.001, false);
    }
}

void BVPluginCrashHandler::describe(objc::ClassBuilder<BVPluginCrashHandler>& builder)
{
    builder.adopts<BVCrashHandler>();
    builder.method<&BVPluginCrashHandler::crashManagerDidDetectCrashWithCrashReport>("crashManager:didDetectCrashWithCrashReport:");
}
