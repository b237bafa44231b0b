#pragma once

#include "BVRemoteAutomationElevatedState.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class BVCrashReport;

inline constexpr const char* BVHandshakeCommandsRefusedReason = "Cannot handle commands while opening connection.";
inline constexpr const char* BVHandshakeCapabilityAutomationExecutionAgent = "automation_execution_agent";

// The first handshake state: waits for "hs_get_client_info" and answers with
// the client info; a runner that says nothing for kHandshakeTimeout seconds
// after connecting is cut off. Making the second state is left to a subclass.
class BVRemoteAutomationHandshakeState1 : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(BVRemoteAutomationHandshakeState1, BVRemoteAutomationElevatedState)
public:
    static constexpr double kHandshakeTimeout = 6.0;

    // A fresh connection: empty shared key, no resume data.
    BVRemoteAutomationHandshakeState1() = default;
    // A resumed connection.
    BVRemoteAutomationHandshakeState1(std::string sharedKey, std::optional<std::string> resumeId, std::optional<std::string> messageId, std::optional<std::string> toId,
        bool takeScreenshot);
    ~BVRemoteAutomationHandshakeState1() override;

    // Abstract: the second state for the chosen version and the given fields.
    virtual Ref<NSObject> handshakeState2WithProtocolVersion(long protocolVersion, const std::string& sharedKey, const std::optional<std::string>& resumeId,
        const std::optional<std::string>& messageId, const std::optional<std::string>& toId, bool takeScreenshot, BVCrashReport* crashReport);

    nlohmann::json populateClientInfoResponseWithProtocolVersion(long protocolVersion) const;
    // The client info for the given version and identity.
    static nlohmann::json clientInfo(long protocolVersion, const std::string& sharedKey, const std::optional<std::string>& resumeId);
    // "serverVersion" absent: 2; 2 or 3: itself; anything else: 3.
    static long protocolVersionForRequest(const nlohmann::json& data);

    void endStateWithAutomationProvider(NSObject* provider) override;
    Ref<NSObject> remoteAutomationProviderEstablishedConnection(NSObject* provider) override;
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, NSObject* provider, BVReply reply) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(NSObject* provider) override;
    Ref<NSObject> remoteAutomationProviderConnectionFailed(NSObject* provider, int code) override;
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;

    const std::string& sharedKey() const { return m_sharedKey; }
    const std::optional<std::string>& resumeId() const { return m_resumeId; }
    const std::optional<std::string>& messageId() const { return m_messageId; }
    const std::optional<std::string>& toId() const { return m_toId; }
    bool takeScreenshot() const { return m_takeScreenshot; }
    bool isTimeoutArmed() const { return m_timeoutCancelled && !*m_timeoutCancelled; }

    static void describe(objc::ClassBuilder<BVRemoteAutomationHandshakeState1>& builder);

private:
    void armTimeout(NSObject* provider);
    void cancelTimeout();

    std::string m_sharedKey;
    std::optional<std::string> m_resumeId;
    std::optional<std::string> m_messageId;
    std::optional<std::string> m_toId;
    bool m_takeScreenshot { false };
    // Shared with the scheduled time-out block, which does nothing once set.
    std::shared_ptr<std::atomic<bool>> m_timeoutCancelled;
};
