/*
 * Runs one runner command through the automation service and returns its answer on the connection
 * it came on. beginStateWithAutomationProvider notes the provider and connection and starts the
 * dispatch; finishCommand, on the main queue, passes a requested hand-off to the idle state and
 * moves the machine back there. handleMessage deals with what arrives meanwhile. crashDetected can
 * run on another thread, so the provider and connection are shared under m_mutex and the
 * processing flag is atomic.
 */
#include "BVRemoteAutomationCommandState.h"

#include "BVAutomation.h"
#include "BVCrashManager.h"
#include "BVCrashReport.h"
#include "BVRemoteAutomationIdleInAppState.h"
#include "BVRemoteAutomationProvider.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSThread.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationCommandState)

namespace {

// Gives an empty name when "cmd" is missing or not a string. The result refers into the message's
// data, so it must not outlive the message.
const std::string& commandName(const BVRemoteAutomationMessage* message)
{
    static const std::string none;
    auto found = message->data().find("cmd");
    return found != message->data().end() && found->is_string() ? found->get_ref<const std::string&>() : none;
}

}

BVRemoteAutomationCommandState::BVRemoteAutomationCommandState(long protocolVersion, Ref<BVRemoteAutomationMessage> message, Ref<BVRemoteAutomationIdleInAppState> transitionState,
    bool suspendOnCrash)
    : m_protocolVersion(protocolVersion)
    , m_commandMessage(std::move(message))
    , m_transitionState(std::move(transitionState))
    , m_suspendOnCrash(suspendOnCrash)
{
    NSNotificationCenter::defaultCenter()->addObserver(this, "crashDetected:"_sel, BVNotificationCrashDetected, nullptr);
}

BVRemoteAutomationCommandState::~BVRemoteAutomationCommandState() = default;

void BVRemoteAutomationCommandState::dealloc()
{
    // Observation ends before the base class tears the object down.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    BVRemoteAutomationElevatedState::dealloc();
}

void BVRemoteAutomationCommandState::describe(objc::ClassBuilder<BVRemoteAutomationCommandState>& b)
{
    b.method<&BVRemoteAutomationCommandState::crashDetected>("crashDetected:");
}

void BVRemoteAutomationCommandState::beginStateWithAutomationProvider(const BVProviderRef& provider)
{
    BVRemoteAutomationProvider* transport = provider.get();
    {
        // Provider and connection are set under one lock, so a crashing thread cannot see the one
        // without the other.
        std::lock_guard lock(m_mutex);
        m_crashProvider = provider;
        m_connection = transport ? transport->currentConnection() : 0;
    }
    // Set before the dispatch, because a crash inside the handler is ignored by crashDetected
    // while this is false.
    m_isProcessingCommand = true;
    // The reply block holds this reference, which keeps the state alive until the answer comes,
    // even if the machine has left it by then.
    Ref<BVRemoteAutomationCommandState> self(this);
    Brevant::sharedBrevant()->automationService()->handleMessage(BVReply(m_commandMessage, [self](BVRemoteAutomationMessage* command, nlohmann::json payload) {
        // Built here, off the main thread; the state change and the send
        // happen on main, in that order.
        std::string reply = BVRemoteAutomationMessage::messageToId(command->fromId(), command->messageId(), std::move(payload))->stringValue();
        dispatch_async(dispatch_get_main_queue(), [self, reply = std::move(reply)]() mutable { self->finishCommand(std::move(reply)); });
    }));
}

BVProviderRef BVRemoteAutomationCommandState::takeCrashProvider(uint64_t& connection)
{
    std::lock_guard lock(m_mutex);
    connection = m_connection;
    // Taking empties the member, so a crash reported after this finds no provider and sends no
    // second answer.
    return std::exchange(m_crashProvider, nullptr);
}

void BVRemoteAutomationCommandState::finishCommand(std::string reply)
{
    uint64_t connection = 0;
    BVProviderRef provider = takeCrashProvider(connection);
    m_isProcessingCommand = false;
    // A hand-off asked for during the command must outlive it.
    if (m_handOff)
        m_transitionState->setPendingHandOff(std::exchange(m_handOff, BVPendingHandOff()));
    // Back to idle only from here: a connection that moved on meanwhile
    // (stopping, ended) stays where it is. A runner that left meanwhile is
    // not answered, nor is the next one.
    if (Ref<BVRemoteAutomationStateMachine> machine = this->machine(); machine && machine->state().get() == this)
        machine->transitionToStateThenSendMessage(m_transitionState.get(), provider, std::move(reply), connection);
    else if (provider)
        provider->sendMessageOnConnection(reply, connection);
}

Ref<NSObject> BVRemoteAutomationCommandState::handleMessage(BVRemoteAutomationMessage* message, const BVProviderRef& provider, BVReply reply)
{
    // The command's runner left and the next one opens with the handshake:
    // that is answered as the idle state would; its commands wait their turn.
    if (BVRemoteAutomationIdleInAppState::isHandshakeMessage(message) && !arrivedOnCommandConnection(provider)) {
        // The idle state answers, since it owns the key and the agreed version, while this state
        // stays in place until its command is done.
        m_transitionState->answerHandshake(message, reply);
        return itself();
    }
    // Only this command may ask for a hand-off here. "ios.close" and "ctrl.close", which the idle
    // state accepts as close commands, get the busy answer.
    if (commandName(message) != "coreApi.endExecution") {
        reply(BVRemoteAutomationMessage::failurePayloadWithReason(BVCommandBusyReason));
        return itself();
    }
    m_handOff.request(provider, m_transitionState->sharedKey(), m_transitionState->agentId(), message, m_protocolVersion, reply);
    return itself();
}

bool BVRemoteAutomationCommandState::arrivedOnCommandConnection(const BVProviderRef& provider)
{
    BVRemoteAutomationProvider* transport = provider.get();
    std::lock_guard lock(m_mutex);
    // Without a provider the message counts as coming from the command's own runner, so a
    // handshake then gets the busy answer.
    return !transport || transport->currentConnection() == m_connection;
}

Ref<NSObject> BVRemoteAutomationCommandState::remoteAutomationProviderConnectionEnded(const BVProviderRef& provider)
{
    // Does nothing unless a hand-off was requested during this command. Once finishCommand has
    // run, the hand-off belongs to the idle state, whose own callback carries it out.
    m_handOff.carryOut(provider);
    return itself();
}

Ref<NSObject> BVRemoteAutomationCommandState::remoteAutomationProviderDidStop(const BVProviderRef& provider)
{
    // The hand-off goes first, before the base class handles the stop and chooses the next state.
    m_handOff.carryOut(provider);
    return BVRemoteAutomationElevatedState::remoteAutomationProviderDidStop(provider);
}

void BVRemoteAutomationCommandState::crashDetected(NSNotification* notification)
{
    if (!m_isProcessingCommand) {
        NSLog("Error: A crash was detected while Brevant was NOT executing a command.");
        return;
    }
    // Holds the state for the rest of this method, as the main thread may finish the command and
    // drop it meanwhile.
    KeepAlive keepAlive(this);
    NSDictionary* userInfo = notification ? notification->userInfo() : nullptr;
    Ref<BVCrashReport> report(objc_cast<BVCrashReport>(userInfo ? userInfo->objectForKey(BVNotificationCrashDetectedLog) : nullptr));
    // Covers a missing notification, missing user info and an entry of another type alike.
    if (!report)
        report = BVCrashManager::unavailableCrashReport();
    BVProviderRef provider;
    uint64_t connection = 0;
    {
        std::lock_guard lock(m_mutex);
        // Copied, not taken, and the lock is released before anything is sent, so finishCommand is
        // not blocked during the hand-off.
        provider = m_crashProvider;
        connection = m_connection;
    }
    BVRemoteAutomationProvider* transport = provider.get();
    auto answerWithCrash = [&] {
        if (!transport)
            return;
        auto failure = BVRemoteAutomationMessage::failurePayloadWithReason(report->stringValue());
        // The failure carries the command's own sender and message ids, so the runner can match it
        // to the command it is waiting for.
        transport->sendMessageOnConnection(
            BVRemoteAutomationMessage::messageToId(m_commandMessage->fromId(), m_commandMessage->messageId(), std::move(failure))->stringValue(), connection);
    };
    // Without a companion app to take over, the runner is told what happened.
    if (!m_suspendOnCrash || !BVPendingHandOff::isAvailable()) {
        answerWithCrash();
        return;
    }
    // A local hand-off is used because m_handOff is not covered by the mutex and this may not be
    // the main thread.
    BVPendingHandOff handOff;
    handOff.prepare(provider, m_transitionState->sharedKey(), m_transitionState->agentId(), m_commandMessage.get(), m_protocolVersion, report.get());
    if (!handOff.carryOut(provider))
        answerWithCrash();
}
