#pragma once

#include "BVRemoteAutomationMessage.h"
#include "BVRemoteAutomationState.h"
#include "BVReply.h"
#include "BVRemoteAutomationStateMachine.h"

inline constexpr const char* kBVRemoteAutomationConnectionEndedNotification = "kBVRemoteAutomationConnectionEndedNotification";
inline constexpr const char* kBVRemoteAutomationConnectionFailedNotification = "kBVRemoteAutomationConnectionFailedNotification";
inline constexpr const char* kBVRemoteAutomationConnectionEstablishedNotification = "kBVRemoteAutomationConnectionEstablishedNotification";

// The base of every connection state, with the default answers: stay on
// connection events (posting the ended and failed notifications), a stopping
// state on will-stop, nil (the machine ends) on did-stop; received text is
// parsed as an envelope and handed to handleMessage().
class BVRemoteAutomationElevatedState : public NSObject, public BVRemoteAutomationState {
    OBJC_CLASS(BVRemoteAutomationElevatedState, NSObject)
public:
    BVRemoteAutomationElevatedState() = default;

    void beginStateWithAutomationProvider(const BVProviderRef& provider) override;
    void endStateWithAutomationProvider(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderEstablishedConnection(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProvider(const BVProviderRef& provider, NSString* message) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderConnectionFailed(const BVProviderRef& provider, int code) override;
    Ref<NSObject> remoteAutomationProviderWillStop(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderDidStop(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProvider(const BVProviderRef& provider, NSObject* descriptor, NSObject* element) override;

    // The override point for a valid envelope; the base stays. The reply
    // answers with a response to the sender from the recipient, sent through
    // the provider.
    virtual Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, const BVProviderRef& provider, BVReply reply);

    Ref<BVRemoteAutomationStateMachine> machine() const override { return m_machine.lock(); }
    void setMachine(BVRemoteAutomationStateMachine* machine) override { m_machine = machine; }

    static void describe(objc::ClassBuilder<BVRemoteAutomationElevatedState>& builder);

protected:
    Ref<NSObject> itself() { return Ref<NSObject>(this); }

private:
    WeakPtr<BVRemoteAutomationStateMachine> m_machine;
};
