#pragma once

#include "BVRemoteAutomationElevatedState.h"
#include "NSNotification.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

class BVCrashReport;
class BVLaunchForAutomationConnectionCommand;
class BVRemoteAutomationIdleInAppState;

inline constexpr const char* BVCommandBusyReason = "Cannot handle commands while executing automation step.";
// The answer to a close command or "coreApi.endExecution" when the companion
// app cannot be opened: the connection stays as it is.
inline constexpr const char* BVHandOffUnavailableReason = "Cannot hand the connection over: the companion app cannot be opened.";
inline constexpr const char* BVCompanionURLScheme = "corvanta";

// One command running: it goes to the dispatcher, every other message is
// refused until its reply comes back, and the connection then returns to the
// idle state it came from. "coreApi.endExecution" and a crash during the
// command hand the connection over to the companion app.
class BVRemoteAutomationCommandState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(BVRemoteAutomationCommandState, BVRemoteAutomationElevatedState)
public:
    // How long a hand-off after a last message over TCP waits for it to leave.
    static constexpr double kDrainTimeout = 2.0;

    BVRemoteAutomationCommandState(long protocolVersion, Ref<BVRemoteAutomationMessage> message, Ref<BVRemoteAutomationIdleInAppState> transitionState, bool suspendOnCrash);
    ~BVRemoteAutomationCommandState() override;

    void beginStateWithAutomationProvider(NSObject* provider) override;
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, NSObject* provider, BVReply reply) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(NSObject* provider) override;
    Ref<NSObject> remoteAutomationProviderDidStop(NSObject* provider) override;
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;

    // Runs on the crashing thread.
    void crashDetected(NSNotification* notification);

    bool isProcessingCommand() const { return m_isProcessingCommand; }
    BVRemoteAutomationMessage* commandMessage() const { return m_commandMessage.get(); }
    BVRemoteAutomationIdleInAppState* transitionState() const { return m_transitionState.get(); }
    BVLaunchForAutomationConnectionCommand* launchCommand() const;

    // The hand-off, shared with the idle state.
    // Whether the companion app's URL scheme can be opened at all.
    static bool canHandOver();
    // The launch command that tells the companion app how to reconnect and
    // which runner message to answer afterwards.
    static Ref<BVLaunchForAutomationConnectionCommand> launchCommandForMessage(NSObject* provider, const std::string& sharedKey, const std::optional<std::string>& agentId,
        BVRemoteAutomationMessage* message, BVCrashReport* crashReport);
    // Tells the runner side the connection is about to go: the suspend
    // message over WebSocket, and over TCP (from version 3) before the
    // runner's connection is closed. The TCP server keeps listening, so a
    // hand-off that cannot happen leaves the app reachable.
    static void performSuspendStep(NSObject* provider, long protocolVersion);
    // Writes the launch command, opens the companion app and ends this app
    // once a last message over TCP has left. Answers whether it opened.
    static bool handOver(BVLaunchForAutomationConnectionCommand* command, NSObject* provider);

    static void describe(objc::ClassBuilder<BVRemoteAutomationCommandState>& builder);

protected:
    void dealloc() override;

private:
    void finishCommand(std::string reply);
    Ref<NSObject> takeCrashProvider(uint64_t& connection);
    // Whether a message now comes from the runner that sent the command.
    bool arrivedOnCommandConnection(NSObject* provider);
    void handOverPendingLaunchCommand(NSObject* provider);

    long m_protocolVersion;
    Ref<BVRemoteAutomationMessage> m_commandMessage;
    Ref<BVRemoteAutomationIdleInAppState> m_transitionState;
    bool m_suspendOnCrash;
    std::atomic<bool> m_isProcessingCommand { false };
    // Read on the crashing thread.
    std::mutex m_mutex;
    Ref<NSObject> m_crashProvider;
    // The transport's connection the command came on: its answer goes there only.
    uint64_t m_connection { 0 };
    Ref<NSObject> m_launchCommand;
};
