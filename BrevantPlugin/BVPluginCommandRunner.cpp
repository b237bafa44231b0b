/*
 * Turns the two launch commands into calls on the shared automation manager. A server command
 * starts with a blank handshake state, while a connection command builds one from the values it
 * carries. An object of another class is logged and then ignored.
 */
#include "BVPluginCommandRunner.h"

#include "BVFHandshakeState1.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVLaunchRemoteAutomationServerCommand.h"
#include "BVRemoteAutomationManager.h"
#include "BVRemoteAutomationProviderConnectionInfo.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "ProtocolRef.h"
#include "ProtocolSend.h"

OBJC_IMPLEMENT_CLASS(BVPluginCommandRunner)

void BVPluginCommandRunner::handleLaunchRemoteAutomationServerCommand(NSObject* object)
{
    auto* command = objc_cast<BVLaunchRemoteAutomationServerCommand>(object);
    NSLog("BVPluginCommandRunner - handleLaunchRemoteAutomationServerCommand: %@", object);
    if (!command)
        return;
    BVRemoteAutomationManager::manager()->startSocketsServerWithPort(command->port(), make<BVFHandshakeState1>().get());
}

void BVPluginCommandRunner::handleLaunchForAutomationConnectionCommand(NSObject* object)
{
    auto* command = objc_cast<BVLaunchForAutomationConnectionCommand>(object);
    NSLog("BVPluginCommandRunner - handleLaunchForAutomationConnectionCommand: %@", object);
    if (!command)
        return;
    // Empty texts in the archive are the absent values of the handshake.
    auto present = [](const std::string& text) { return text.empty() ? std::nullopt : std::optional<std::string>(text); };
    // An agentId of "" becomes nullopt, while "a1" is passed on as "a1". The shared key skips this
    // conversion, so an empty key stays an empty string.
    auto state = make<BVFHandshakeState1>(command->sharedKey(), present(command->agentId()), present(command->testersMessageId()), present(command->testerId()),
        command->takeScreenshot());
    objc::ProtocolRef<BVRemoteAutomationProviderConnectionInfo> info(command->connectionInfo());
    // The key must be set before the manager gets the info, since a WebSocket provider copies
    // whatever key its info holds when it is made.
    objc::send<&BVRemoteAutomationProviderConnectionInfo::setHackFixSharedKey>(info, command->sharedKey());
    BVRemoteAutomationManager::manager()->startWithConnectionInfo(command->connectionInfo(), state.get());
}
