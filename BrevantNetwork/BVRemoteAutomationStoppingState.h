#pragma once

#include "BVRemoteAutomationElevatedState.h"

// Current while a transport that announces its stop is stopping: it stays on
// will-stop, and on did-stop posts the connection-ended notification and
// ends the machine.
class BVRemoteAutomationStoppingState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(BVRemoteAutomationStoppingState, BVRemoteAutomationElevatedState)
public:
    BVRemoteAutomationStoppingState() = default;

    Ref<NSObject> remoteAutomationProviderWillStop(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderDidStop(const BVProviderRef& provider) override;
};
