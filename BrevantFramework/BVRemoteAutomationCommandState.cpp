#include "BVRemoteAutomationCommandState.h"

#include "BVAutomation.h"
#include "BVCrashManager.h"
#include "BVCrashReport.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVRemoteAutomationIdleInAppState.h"
#include "BVRemoteAutomationProvider.h"
#include "BVSocketsServerRemoteAutomationProvider.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSThread.h"
#include "UIApplication.h"

OBJC_IMPLEMENT_CLASS(BVRemoteAutomationCommandState)

namespace {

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
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    BVRemoteAutomationElevatedState::dealloc();
}

void BVRemoteAutomationCommandState::describe(objc::ClassBuilder<BVRemoteAutomationCommandState>& b)
{
    b.method<&BVRemoteAutomationCommandState::crashDetected>("crashDetected:");
}

BVLaunchForAutomationConnectionCommand* BVRemoteAutomationCommandState::launchCommand() const
{
    return objc_cast<BVLaunchForAutomationConnectionCommand>(m_launchCommand.get());
}

void BVRemoteAutomationCommandState::beginStateWithAutomationProvider(NSObject* provider)
{
    BVRemoteAutomationProvider* transport = BVAsProvider(provider);
    {
        std::lock_guard lock(m_mutex);
        m_crashProvider = Ref<NSObject>(provider);
        m_connection = transport ? transport->currentConnection() : 0;
    }
    m_isProcessingCommand = true;
    Ref<BVRemoteAutomationCommandState> self(this);
    Brevant::sharedBrevant()->automationService()->handleMessage(BVReply(m_commandMessage, [self](BVRemoteAutomationMessage* command, nlohmann::json payload) {
        // Built here, off the main thread; the state change and the send
        // happen on main, in that order.
        std::string reply = BVRemoteAutomationMessage::messageToId(command->fromId(), command->messageId(), std::move(payload))->stringValue();
        dispatch_async(dispatch_get_main_queue(), [self, reply = std::move(reply)]() mutable { self->finishCommand(std::move(reply)); });
    }));
}

Ref<NSObject> BVRemoteAutomationCommandState::takeCrashProvider(uint64_t& connection)
{
    std::lock_guard lock(m_mutex);
    connection = m_connection;
    return std::exchange(m_crashProvider, nullptr);
}

void BVRemoteAutomationCommandState::finishCommand(std::string reply)
{
    uint64_t connection = 0;
    Ref<NSObject> provider = takeCrashProvider(connection);
    m_isProcessingCommand = false;
    // A hand-off asked for during the command must outlive it.
    if (Ref<NSObject> launch = std::exchange(m_launchCommand, nullptr))
        m_transitionState->setLaunchCommand(Ref<BVLaunchForAutomationConnectionCommand>(objc_cast<BVLaunchForAutomationConnectionCommand>(launch.get())));
    // Back to idle only from here: a connection that moved on meanwhile
    // (stopping, ended) stays where it is.
    if (Ref<BVRemoteAutomationStateMachine> machine = this->machine(); machine && machine->state().get() == this)
        machine->transitionToState(m_transitionState.get());
    // A runner that left meanwhile is not answered, nor is the next one.
    if (BVRemoteAutomationProvider* transport = BVAsProvider(provider.get()))
        transport->sendMessageOnConnection(reply, connection);
}

Ref<NSObject> BVRemoteAutomationCommandState::handleMessage(BVRemoteAutomationMessage* message, NSObject* provider, BVReply reply)
{
    // The command's runner left and the next one opens with the handshake:
    // that is answered as the idle state would; its commands wait their turn.
    if (BVRemoteAutomationIdleInAppState::isHandshakeMessage(message) && !arrivedOnCommandConnection(provider)) {
        m_transitionState->answerHandshake(message, reply);
        return itself();
    }
    if (commandName(message) != "coreApi.endExecution") {
        reply(BVRemoteAutomationMessage::failurePayloadWithReason(BVCommandBusyReason));
        return itself();
    }
    if (m_launchCommand)
        return itself();
    if (!canHandOver()) {
        reply(BVRemoteAutomationMessage::failurePayloadWithReason(BVHandOffUnavailableReason));
        return itself();
    }
    m_launchCommand = launchCommandForMessage(provider, m_transitionState->sharedKey(), m_transitionState->agentId(), message, nullptr);
    performSuspendStep(provider, m_protocolVersion);
    return itself();
}

bool BVRemoteAutomationCommandState::arrivedOnCommandConnection(NSObject* provider)
{
    BVRemoteAutomationProvider* transport = BVAsProvider(provider);
    std::lock_guard lock(m_mutex);
    return !transport || transport->currentConnection() == m_connection;
}

void BVRemoteAutomationCommandState::handOverPendingLaunchCommand(NSObject* provider)
{
    Ref<NSObject> launch = std::exchange(m_launchCommand, nullptr);
    if (auto* command = objc_cast<BVLaunchForAutomationConnectionCommand>(launch.get()))
        handOver(command, provider);
}

Ref<NSObject> BVRemoteAutomationCommandState::remoteAutomationProviderConnectionEnded(NSObject* provider)
{
    handOverPendingLaunchCommand(provider);
    return itself();
}

Ref<NSObject> BVRemoteAutomationCommandState::remoteAutomationProviderDidStop(NSObject* provider)
{
    handOverPendingLaunchCommand(provider);
    return BVRemoteAutomationElevatedState::remoteAutomationProviderDidStop(provider);
}

void BVRemoteAutomationCommandState::crashDetected(NSNotification* notification)
{
    if (!m_isProcessingCommand) {
        NSLog("Error: A crash was detected while Brevant was NOT executing a command.");
        return;
    }
    KeepAlive keepAlive(this);
    NSDictionary* userInfo = notification ? notification->userInfo() : nullptr;
    Ref<BVCrashReport> report(objc_cast<BVCrashReport>(userInfo ? userInfo->objectForKey(BVNotificationCrashDetectedLog) : nullptr));
    if (!report)
        report = BVCrashManager::unavailableCrashReport();
    Ref<NSObject> provider;
    uint64_t connection = 0;
    {
        std::lock_guard lock(m_mutex);
        provider = m_crashProvider;
        connection = m_connection;
    }
    BVRemoteAutomationProvider* transport = BVAsProvider(provider.get());
    auto answerWithCrash = [&] {
        if (!transport)
            return;
        auto failure = BVRemoteAutomationMessage::failurePayloadWithReason(report->stringValue());
        transport->sendMessageOnConnection(
            BVRemoteAutomationMessage::messageToId(m_commandMessage->fromId(), m_commandMessage->messageId(), std::move(failure))->stringValue(), connection);
    };
    // Without a companion app to take over, the runner is told what happened.
    if (!m_suspendOnCrash || !canHandOver()) {
        answerWithCrash();
        return;
    }
    Ref<BVLaunchForAutomationConnectionCommand> launch = launchCommandForMessage(provider.get(), m_transitionState->sharedKey(), m_transitionState->agentId(), m_commandMessage.get(), report.get());
    performSuspendStep(provider.get(), m_protocolVersion);
    if (!handOver(launch.get(), provider.get()))
        answerWithCrash();
}

bool BVRemoteAutomationCommandState::canHandOver()
{
    UIApplication* application = UIApplication::sharedApplication();
    return application && application->canOpenURL(std::string(BVCompanionURLScheme) + "://");
}

Ref<BVLaunchForAutomationConnectionCommand> BVRemoteAutomationCommandState::launchCommandForMessage(NSObject* provider, const std::string& sharedKey,
    const std::optional<std::string>& agentId, BVRemoteAutomationMessage* message, BVCrashReport* crashReport)
{
    BVRemoteAutomationProvider* transport = BVAsProvider(provider);
    Ref<NSObject> connectionInfo = transport ? transport->connectionInfo() : nullptr;
    std::string testerId = message && message->fromId() ? BVRemoteAutomationMessage::identifierText(*message->fromId()) : std::string();
    return BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(std::move(connectionInfo), sharedKey, agentId.value_or(std::string()),
        std::move(testerId), message ? message->messageId() : std::string(), Ref<BVCrashReport>(crashReport));
}

void BVRemoteAutomationCommandState::performSuspendStep(NSObject* provider, long protocolVersion)
{
    BVRemoteAutomationProvider* transport = BVAsProvider(provider);
    if (!transport)
        return;
    auto suspend = [&] { transport->sendMessage(BVRemoteAutomationMessage::messageToServerWithPayload(BVRemoteAutomationMessage::suspendCommandPayload())->stringValue()); };
    if (transport->providerType() != BVRemoteAutomationProviderTypeSocketsServer) {
        suspend();
        return;
    }
    if (protocolVersion >= 3)
        suspend();
    if (auto* server = objc_cast<BVSocketsServerRemoteAutomationProvider>(provider))
        server->closeConnection(false);
    else
        transport->stop(false);
}

bool BVRemoteAutomationCommandState::handOver(BVLaunchForAutomationConnectionCommand* command, NSObject* provider)
{
    if (!command)
        return false;
    Ref<NSObject> transport(provider);
    bool opened = command->sendToApplicationWithLaunchURL(BVCompanionURLScheme, [transport] {
        // A last message (the suspend) must leave before the app ends.
        if (auto* server = objc_cast<BVSocketsServerRemoteAutomationProvider>(transport.get()))
            server->waitUntilClosedConnectionDrained(kDrainTimeout);
        if (UIApplication* application = UIApplication::sharedApplication())
            msgSend<void>(application, "terminateWithSuccess"_sel);
    });
    if (!opened)
        NSLog("The hand-off to the companion app failed; the connection stays.");
    return opened;
}
