/*
 * Each handler answers with the state to be current next, so itself() means no change.
 */
#include "BVRemoteAutomationStoppingState.h"

#include "ClassBuilder.h"
#include "NSNotificationCenter.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationStoppingState)

Ref<NSObject> BVRemoteAutomationStoppingState::remoteAutomationProviderWillStop(const BVProviderRef&)
{
    return itself();
}

Ref<NSObject> BVRemoteAutomationStoppingState::remoteAutomationProviderDidStop(const BVProviderRef&)
{
    // Observers run synchronously here, before the nil answer gets back to the machine.
    NSNotificationCenter::defaultCenter()->postNotificationName(kBVRemoteAutomationConnectionEndedNotification, this);
    return nullptr;
}
