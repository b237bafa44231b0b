#pragma once

#include "BVRemoteAutomationProvider.h"
#include "NSObject.h"
#include "NSString.h"
#include "Runtime.h"

class BVRemoteAutomationStateMachine;

// A connection state. Every event but begin and end answers the state that
// shall be current next (itself to stay); answering nil ends the machine.
// Answers are objects adopting this protocol.
struct BVRemoteAutomationState {
    OBJC_PROTOCOL(BVRemoteAutomationState)
    virtual ~BVRemoteAutomationState() = default;

    virtual void beginStateWithAutomationProvider(const BVProviderRef& provider) = 0;
    virtual void endStateWithAutomationProvider(const BVProviderRef& provider) = 0;
    virtual Ref<NSObject> remoteAutomationProviderEstablishedConnection(const BVProviderRef& provider) = 0;
    virtual Ref<NSObject> remoteAutomationProvider(const BVProviderRef& provider, NSString* message) = 0;
    virtual Ref<NSObject> remoteAutomationProviderConnectionEnded(const BVProviderRef& provider) = 0;
    virtual Ref<NSObject> remoteAutomationProviderConnectionFailed(const BVProviderRef& provider, int code) = 0;
    virtual Ref<NSObject> remoteAutomationProviderWillStop(const BVProviderRef& provider) = 0;
    virtual Ref<NSObject> remoteAutomationProviderDidStop(const BVProviderRef& provider) = 0;
    // A recording arrived: the recorded command object and its element.
    virtual Ref<NSObject> remoteAutomationProvider(const BVProviderRef& provider, NSObject* descriptor, NSObject* element) = 0;

    // The machine, not owned.
    virtual Ref<BVRemoteAutomationStateMachine> machine() const = 0;
    virtual void setMachine(BVRemoteAutomationStateMachine* machine) = 0;
};

inline BVRemoteAutomationState* BVAsState(NSObject* object)
{
    return conformsTo<BVRemoteAutomationState>(object);
}
