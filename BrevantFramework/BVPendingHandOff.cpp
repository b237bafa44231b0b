/*
 * Keeps one launch command for the companion app until it is time to send it. request or prepare
 * stores the command in m_command and performs the suspend step on the connection; carryOut later
 * takes the command, sends it and ends this app once the launch has gone through. A non-null
 * m_command means that a hand-off is pending.
 */
#include "BVPendingHandOff.h"

#include "BVCrashReport.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "UIApplication.h"

void BVPendingHandOff::request(const BVProviderRef& provider, const std::string& sharedKey, const std::optional<std::string>& agentId, BVRemoteAutomationMessage* message,
    long protocolVersion, const BVReply& reply)
{
    // The close command is answered after the relaunch; a repeat waits with it.
    if (m_command)
        return;
    // Only this failure is answered at once through reply; nothing is stored, so a later request
    // can try again.
    if (!isAvailable()) {
        reply(BVRemoteAutomationMessage::failurePayloadWithReason(BVHandOffUnavailableReason));
        return;
    }
    prepare(provider, sharedKey, agentId, message, protocolVersion);
}

void BVPendingHandOff::prepare(const BVProviderRef& provider, const std::string& sharedKey, const std::optional<std::string>& agentId, BVRemoteAutomationMessage* message,
    long protocolVersion, BVCrashReport* crashReport)
{
    // A missing provider, message or sender is tolerated and becomes null connection info or an
    // empty identifier in the command.
    Ref<NSObject> connectionInfo = provider ? provider->connectionInfo() : nullptr;
    std::string testerId = message && message->fromId() ? BVRemoteAutomationMessage::identifierText(*message->fromId()) : std::string();
    m_command = BVLaunchForAutomationConnectionCommand::launchForAutomationConnectionCommandWithConnectionInfo(std::move(connectionInfo), sharedKey,
        agentId.value_or(std::string()), std::move(testerId), message ? message->messageId() : std::string(), Ref<BVCrashReport>(crashReport));
    performSuspendStep(provider, protocolVersion);
}

bool BVPendingHandOff::carryOut(const BVProviderRef& provider)
{
    // Taking the command out first means it is sent at most once: a second call returns false, and
    // after a failed launch a new command has to be prepared.
    Ref<BVLaunchForAutomationConnectionCommand> command = std::exchange(m_command, nullptr);
    if (!command)
        return false;
    // The runner comes back to the relaunched app, never to this one on its way out.
    if (provider)
        provider->setAcceptsRunners(false);
    // The callback holds its own copy of provider, so it does not depend on the caller's
    // reference.
    bool opened = command->sendToApplicationWithLaunchURL(BVCompanionURLScheme, [provider] {
        // A last message (the suspend) must leave before the app ends.
        if (provider)
            provider->waitUntilDrained(kDrainTimeout);
        if (UIApplication* application = UIApplication::sharedApplication())
            msgSend<void>(application, "terminateWithSuccess"_sel);
    });
    if (!opened) {
        NSLog("The hand-off to the companion app failed; the connection stays.");
        if (provider)
            provider->setAcceptsRunners(true);
    }
    return opened;
}

bool BVPendingHandOff::isAvailable()
{
    // Probes with the bare scheme. On iOS, canOpenURL also answers no for a scheme the app does
    // not declare in its Info.plist.
    UIApplication* application = UIApplication::sharedApplication();
    return application && application->canOpenURL(std::string(BVCompanionURLScheme) + "://");
}

void BVPendingHandOff::performSuspendStep(const BVProviderRef& provider, long protocolVersion)
{
    if (!provider)
        return;
    auto suspend = [&] { provider->sendMessage(BVRemoteAutomationMessage::messageToServerWithPayload(BVRemoteAutomationMessage::suspendCommandPayload())->stringValue()); };
    if (!provider->keepsListeningAfterConnectionLoss()) {
        suspend();
        return;
    }
    // Suspend goes out before the drop, while there is still a connection to carry it. With
    // version 2 the connection is dropped without a message; a provider that does not keep
    // listening got its suspend above and stays connected.
    if (protocolVersion >= 3)
        suspend();
    provider->dropConnection(false);
}
