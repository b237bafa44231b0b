#pragma once

#include "NSObject.h"
#include "Runtime.h"

// Told, through msgSend, that a machine has ended:
// "remoteAutomationStateMachineDidStop:forProvider:" (machine, provider).
struct BVRemoteAutomationStateMachineDelegate {
    OBJC_PROTOCOL(BVRemoteAutomationStateMachineDelegate)
    virtual ~BVRemoteAutomationStateMachineDelegate() = default;

    virtual void remoteAutomationStateMachineDidStop(NSObject* machine, NSObject* provider) = 0;
};
