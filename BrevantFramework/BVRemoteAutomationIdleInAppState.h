#pragma once

#include "BVRemoteAutomationElevatedState.h"

#include <optional>
#include <string>

class BVLaunchForAutomationConnectionCommand;

inline constexpr const char* BVDescriptorRecordedCommand = "notify.descriptorRecorded";
// A runner's answer to a recording notification: the subscriber is gone.
inline constexpr long BVRunnerErrorSubscriberGone = 120;
inline constexpr double BVDescriptorRecordedStashTimeout = 3.0;

// Connected, no command running: a command becomes a command state, a close
// command prepares the hand-off to the companion app, a runner's error 120
// to a recording notification ends its subscription, and every recording
// goes to each subscriber.
class BVRemoteAutomationIdleInAppState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(BVRemoteAutomationIdleInAppState, BVRemoteAutomationElevatedState)
public:
    BVRemoteAutomationIdleInAppState(long protocolVersion, std::string sharedKey, std::optional<std::string> resumeId, bool suspendOnCrash);
    ~BVRemoteAutomationIdleInAppState() override;

    void beginStateWithAutomationProvider(NSObject* provider) override;
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, NSObject* provider, BVReply reply) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(NSObject* provider) override;
    Ref<NSObject> remoteAutomationProviderDidStop(NSObject* provider) override;
    Ref<NSObject> remoteAutomationProvider(NSObject* provider, NSObject* descriptor, NSObject* element) override;
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;

    // A later runner's handshake, answered here as the handshake states
    // would: "hs_get_client_info" gets the client info, and the
    // "hs_accepted" after it gives the agent id, the crash flag and the
    // version just offered. A runner may also skip it and send commands.
    static bool isHandshakeMessage(BVRemoteAutomationMessage* message);
    void answerHandshake(BVRemoteAutomationMessage* message, const BVReply& reply);

    // The payload sent to each subscriber for one recording.
    static nlohmann::json descriptorRecordedPayload(NSObject* descriptor, NSObject* element);

    long protocolVersion() const { return m_protocolVersion; }
    const std::string& sharedKey() const { return m_sharedKey; }
    const std::optional<std::string>& agentId() const { return m_agentId; }
    bool suspendOnCrash() const { return m_suspendOnCrash; }
    BVLaunchForAutomationConnectionCommand* launchCommand() const;
    // A hand-off prepared during a command comes back with its reply.
    void setLaunchCommand(Ref<BVLaunchForAutomationConnectionCommand> command);

    static void describe(objc::ClassBuilder<BVRemoteAutomationIdleInAppState>& builder);

private:
    void handOverPendingLaunchCommand(NSObject* provider);

    long m_protocolVersion;
    std::string m_sharedKey;
    std::optional<std::string> m_agentId;
    bool m_suspendOnCrash;
    Ref<NSObject> m_launchCommand;
    // The version of the client info last given, until "hs_accepted".
    std::optional<long> m_offeredProtocolVersion;
};
