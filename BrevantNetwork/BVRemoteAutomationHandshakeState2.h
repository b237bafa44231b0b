#pragma once

#include "BVRemoteAutomationElevatedState.h"
#include "BVSessionIdentity.h"
#include "NSNotification.h"

#include <optional>
#include <string>

class BVCrashReport;

inline constexpr const char* kBVRemoteAutomationHandshakeFailedNotification = "kBVRemoteAutomationHandshakeFailedNotification";

enum BVHandshakeFailureCode : unsigned {
    BVHandshakeFailureCode180 = 0,
    BVHandshakeFailureOther = 1,
    BVHandshakeFailureCode151 = 2,
    BVHandshakeFailureCode152 = 3,
};

// The second handshake state: waits for the runner's verdict. "hs_accepted"
// leads where the subclass says (the idle state); a runner error is held and
// reported when the connection ends or fails; anything unexpected goes back
// to a fresh first state, which the subclass makes.
class BVRemoteAutomationHandshakeState2 : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(BVRemoteAutomationHandshakeState2, BVRemoteAutomationElevatedState)
public:
    BVRemoteAutomationHandshakeState2(long protocolVersion, BVSessionIdentity identity, Ref<BVCrashReport> crashReport);
    ~BVRemoteAutomationHandshakeState2() override;

    // Abstract: the state after acceptance.
    virtual Ref<NSObject> handshakeAcceptedFromProvider(const BVProviderRef& provider, const std::optional<std::string>& agentId, bool suspendOnCrash);
    // Abstract: a fresh first state to go back to.
    virtual Ref<NSObject> handshakeState1();

    static BVHandshakeFailureCode handshakeFailureForRunnerCode(long code);

    // What "hs_accepted" says: the agent id ("id" when it is text) and
    // "config"."suspendOnCrash" (true when absent).
    struct Acceptance {
        std::optional<std::string> agentId;
        bool suspendOnCrash { true };
    };
    static Acceptance acceptanceFromData(const nlohmann::json& data);

    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, const BVProviderRef& provider, BVReply reply) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderConnectionFailed(const BVProviderRef& provider, int code) override;
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;

    long protocolVersion() const { return m_protocolVersion; }
    const BVSessionIdentity& identity() const { return m_identity; }
    BVCrashReport* crashReport() const;
    NSNotification* handshakeFailedNotification() const { return m_handshakeFailedNotification.get(); }

    static void describe(objc::ClassBuilder<BVRemoteAutomationHandshakeState2>& builder);

private:
    // The next state after the connection ended or failed.
    Ref<NSObject> afterConnectionLoss(const BVProviderRef& provider);
    void postHandshakeFailure();

    long m_protocolVersion;
    BVSessionIdentity m_identity;
    Ref<NSObject> m_crashReport;
    Ref<NSNotification> m_handshakeFailedNotification;
};
