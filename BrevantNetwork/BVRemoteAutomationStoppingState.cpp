#include "BVRemoteAutomationStoppingState.h"

#include "ClassBuilder.h"
#include "NSNotificationCenter.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationStoppingState)

Ref<NSObject> BVRemoteAutomationStoppingState::remoteAutomationProviderWillStop(NSObject*)
{
    return itself();
}

Ref<NSObject> BVRemoteAutomationStoppingState::remoteAutomationProviderDidStop(NSObject*)
{
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionEndedNotification, this);
    return nullptr;
}
