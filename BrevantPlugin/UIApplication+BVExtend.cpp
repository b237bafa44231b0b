#include "UIApplication+BVExtend.h"

#include "BVTranslation.h"
#include "Brevant.h"
#include "BrevantPlugin.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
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

void sendEventHook(NSObject* self, SEL, NSObject* event)
{
    BVExtend::bvSendEvent(static_cast<UIApplication*>(self), static_cast<UIEvent*>(event));
}

void start()
{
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
    NSLog("Stopping Corvanta...");
}

void bvApplicationDidEnterBackground(NSNotification*)
{
    NSLog("Stopping Corvanta...");
    BrevantPlugin::sharedBrevantPlugin()->shutdown();
}

void bvSendEvent(UIApplication* self, UIEvent* event)
{
    reportEvent(event, 0);
    // After the exchange the application's own dispatch lives under "bvSendEvent:".
    if (const objc::Method* original = class_getInstanceMethod(self->isa(), "bvSendEvent:"_sel))
        objc::callMethod<void>(*original, self->isa()->name().c_str(), static_cast<NSObject*>(self), "sendEvent:"_sel, event);
    reportEvent(event, 1);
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
    Class* application = UIApplication::staticClass();
    objc::TypedImp hook = objc::imp(&sendEventHook);
    Ref<NSError> error;
    if (!class_addMethod(application, "bvSendEvent:"_sel, hook, *hook.types) || !objc::exchangeInstanceMethods(application, "sendEvent:"_sel, "bvSendEvent:"_sel, &error))
        NSLog("Swizzle Error: %@", error ? error.get() : nullptr);
}
