/*
 * Gives the end of a state machine a C++ virtual and a selector name; because it is listed as
 * optional, a delegate can adopt the protocol without implementing it.
 */
#pragma once

#include "NSObject.h"
#include "ProtocolTable.h"
#include "Runtime.h"

// Told, through the method table, that a machine has ended.
struct BVRemoteAutomationStateMachineDelegate {
    OBJC_PROTOCOL(BVRemoteAutomationStateMachineDelegate)
    virtual ~BVRemoteAutomationStateMachineDelegate() = default;

    virtual void remoteAutomationStateMachineDidStop(NSObject* machine, NSObject* provider) = 0;

    using Methods = objc::ProtocolMethods<
        objc::Optional<&BVRemoteAutomationStateMachineDelegate::remoteAutomationStateMachineDidStop, "remoteAutomationStateMachineDidStop:forProvider:">>;
};
