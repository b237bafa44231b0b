#pragma once

#include "BVRemoteAutomationElevatedState.h"
#include "BVSessionIdentity.h"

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
    explicit BVRemoteAutomationHandshakeState1(BVSessionIdentity identity);
    ~BVRemoteAutomationHandshakeState1() override;

    // Abstract: the second state for the chosen version and identity.
    virtual Ref<NSObject> handshakeState2WithProtocolVersion(long protocolVersion, const BVSessionIdentity& identity, BVCrashReport* crashReport);

    nlohmann::json populateClientInfoResponseWithProtocolVersion(long protocolVersion) const;
    // The client info for the given version and identity.
    static nlohmann::json clientInfo(long protocolVersion, const std::string& sharedKey, const std::optional<std::string>& resumeId);
    // "serverVersion" absent: 2; 2 or 3: itself; anything else: 3.
    static long protocolVersionForRequest(const nlohmann::json& data);

    void endStateWithAutomationProvider(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderEstablishedConnection(const BVProviderRef& provider) override;
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, const BVProviderRef& provider, BVReply reply) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderConnectionFailed(const BVProviderRef& provider, int code) override;
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;

    const BVSessionIdentity& identity() const { return m_identity; }
    bool isTimeoutArmed() const { return m_timeoutCancelled && !*m_timeoutCancelled; }

    static void describe(objc::ClassBuilder<BVRemoteAutomationHandshakeState1>& builder);

private:
    void armTimeout(const BVProviderRef& provider);
    void cancelTimeout();

    BVSessionIdentity m_identity;
    // Shared with the scheduled time-out block, which does nothing once set.
    std::shared_ptr<std::atomic<bool>> m_timeoutCancelled;
};
