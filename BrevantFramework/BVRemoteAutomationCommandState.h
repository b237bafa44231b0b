#pragma once

#include "BVPendingHandOff.h"
#include "BVRemoteAutomationElevatedState.h"
#include "NSNotification.h"

#include <atomic>
#include <mutex>
#include <string>

class BVRemoteAutomationIdleInAppState;

inline constexpr const char* BVCommandBusyReason = "Cannot handle commands while executing automation step.";

// One command running: it goes to the dispatcher, every other message is
// refused until its reply comes back, and the connection then returns to the
// idle state it came from. "coreApi.endExecution" and a crash during the
// command hand the connection over to the companion app.
class BVRemoteAutomationCommandState : public BVRemoteAutomationElevatedState {
    OBJC_CLASS(BVRemoteAutomationCommandState, BVRemoteAutomationElevatedState)
public:
    BVRemoteAutomationCommandState(long protocolVersion, Ref<BVRemoteAutomationMessage> message, Ref<BVRemoteAutomationIdleInAppState> transitionState, bool suspendOnCrash);
    ~BVRemoteAutomationCommandState() override;

    void beginStateWithAutomationProvider(const BVProviderRef& provider) override;
    Ref<NSObject> handleMessage(BVRemoteAutomationMessage* message, const BVProviderRef& provider, BVReply reply) override;
    Ref<NSObject> remoteAutomationProviderConnectionEnded(const BVProviderRef& provider) override;
    Ref<NSObject> remoteAutomationProviderDidStop(const BVProviderRef& provider) override;
    using BVRemoteAutomationElevatedState::remoteAutomationProvider;

    // Runs on the crashing thread.
    void crashDetected(NSNotification* notification);

    bool isProcessingCommand() const { return m_isProcessingCommand; }
    BVRemoteAutomationMessage* commandMessage() const { return m_commandMessage.get(); }
    BVRemoteAutomationIdleInAppState* transitionState() const { return m_transitionState.get(); }
    BVLaunchForAutomationConnectionCommand* launchCommand() const { return m_handOff.command(); }

    static void describe(objc::ClassBuilder<BVRemoteAutomationCommandState>& builder);

protected:
    void dealloc() override;

private:
    void finishCommand(std::string reply);
    BVProviderRef takeCrashProvider(uint64_t& connection);
    // Whether a message now comes from the runner that sent the command.
    bool arrivedOnCommandConnection(const BVProviderRef& provider);

    long m_protocolVersion;
    Ref<BVRemoteAutomationMessage> m_commandMessage;
    Ref<BVRemoteAutomationIdleInAppState> m_transitionState;
    bool m_suspendOnCrash;
    std::atomic<bool> m_isProcessingCommand { false };
    // Read on the crashing thread.
    std::mutex m_mutex;
    BVProviderRef m_crashProvider;
    // The transport's connection the command came on: its answer goes there only.
    uint64_t m_connection { 0 };
    BVPendingHandOff m_handOff;
};
