/*
 * Ties the agent to the host application while classes load. Observers for four life-cycle
 * notifications drive the shared plugin: launch and return to the foreground both go through
 * start(), and entering the background shuts it down. A replacement for "sendEvent:" wraps the
 * application's dispatch and reports each event on both sides of it.
 */
#include "UIApplication+BVExtend.h"

#include "BVMethodHook.h"
#include "BVTranslation.h"
#include "Brevant.h"
#include "BrevantPlugin.h"
#include "NSError.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSRunLoop.h"
#include "UIEvent.h"

namespace {

void reportEvent(UIEvent* event, NSUInteger order)
{
    // Nothing records before the hub exists.
    Brevant* hub = Brevant::existingBrevant();
    if (BVTranslation* translation = hub ? hub->translationService() : nullptr)
        translation->reportApplicationEvent(event, order);
}

void applicationSendEvent(const BVMethodHook::Call<void, NSObject*>& call, NSObject* event)
{
    // The cast gives null for anything but a UIEvent, while the original still receives the object
    // it was sent.
    auto* uiEvent = objc_cast<UIEvent>(event);
    reportEvent(uiEvent, 0);
    call.original(event);
    reportEvent(uiEvent, 1);
}

void start()
{
    // Gives the run loop up to 0.1 s first, so that work already waiting on it can be handled
    // before the plugin starts.
    NSRunLoop::currentRunLoop()->runMode(NSDefaultRunLoopMode, BVExtend::kStartupRunLoopPass);
    NSLog("Starting Corvanta...");
    BrevantPlugin::sharedBrevantPlugin()->startup();
}

}

namespace BVExtend {

void bvApplicationDidFinishLaunching(NSNotification*)
{
    start();
}

void bvApplicationWillEnterForeground(NSNotification*)
{
    start();
}

void bvApplicationWillResignActive(NSNotification*)
{
    // Only logs: an application also resigns active for short interruptions, such as an incoming
    // call, and the plugin keeps running through those.
    NSLog("Stopping Corvanta...");
}

void bvApplicationDidEnterBackground(NSNotification*)
{
    NSLog("Stopping Corvanta...");
    BrevantPlugin::sharedBrevantPlugin()->shutdown();
}

}

OBJC_LOAD_HOOK(installApplicationHooks)
{
    NSLog("+[UIApplication (BVExtend) load]");
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    const std::pair<const char*, void (*)(NSNotification*)> observers[] = {
        { UIApplicationDidFinishLaunchingNotification, &BVExtend::bvApplicationDidFinishLaunching },
        { UIApplicationWillEnterForegroundNotification, &BVExtend::bvApplicationWillEnterForeground },
        { UIApplicationWillResignActiveNotification, &BVExtend::bvApplicationWillResignActive },
        { UIApplicationDidEnterBackgroundNotification, &BVExtend::bvApplicationDidEnterBackground },
    };
    // Never removed: the agent observes for the life of the process.
    for (const auto& [name, observer] : observers)
        center->addObserverForName(name, nullptr, nullptr, observer);
    // Before (order 0) and after (order 1) the application's own dispatch.
    using SendEvent = BVMethodHook::Hook<BVMethodHook::Named<"sendEvent:">, void(UIEvent*), &applicationSendEvent>;
    // A failed install is only logged. The observers are registered by then, so the plugin still
    // starts and stops.
    Ref<NSError> error;
    if (!BVMethodHook::install<SendEvent>(UIApplication::staticClass(), &error))
        NSLog("Swizzle Error: %@", error ? error.get() : nullptr);
}
