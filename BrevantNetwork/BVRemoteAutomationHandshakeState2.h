#pragma once

#include "BVRemoteAutomationElevatedState.h"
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
    BVRemoteAutomationHandshakeState2(long protocolVersion, std::string sharedKey, std::optional<std::string> resumeId, std::optional<std::string> messageId,
        std::optional<std::string> toId, bool takeScreenshot, Ref<BVCrashReport> crashReport);
    ~BVRemoteAutomationHandshakeState2() override;

    // Abstract: the state after acceptance.
    virtual Ref<NSObject> handshakeAcceptedFromProvider(NSObject* provider, const std::optional<std::string>& agentId, bool suspendOnCrash);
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

    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, NSObject* provider, BVReply reply) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(NSObject* provider) override;
    Ref<NSObject> remoteAutomationProviderConnectionFailed(NSObject* provider, int code) override;
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;

    long protocolVersion() const { return m_protocolVersion; }
    const std::string& sharedKey() const { return m_sharedKey; }
    const std::optional<std::string>& resumeId() const { return m_resumeId; }
    const std::optional<std::string>& messageId() const { return m_messageId; }
    const std::optional<std::string>& toId() const { return m_toId; }
    bool takeScreenshot() const { return m_takeScreenshot; }
    BVCrashReport* crashReport() const;
    NSNotification* handshakeFailedNotification() const { return m_handshakeFailedNotification.get(); }

    static void describe(objc::ClassBuilder<BVRemoteAutomationHandshakeState2>& builder);

private:
    // The next state after the connection ended or failed.
    Ref<NSObject> afterConnectionLoss(NSObject* provider);
    void postHandshakeFailure();

    long m_protocolVersion;
    std::string m_sharedKey;
    std::optional<std::string> m_resumeId;
    std::optional<std::string> m_messageId;
    std::optional<std::string> m_toId;
    bool m_takeScreenshot;
    Ref<NSObject> m_crashReport;
    Ref<NSNotification> m_handshakeFailedNotification;
};
