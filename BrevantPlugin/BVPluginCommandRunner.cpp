#include "BVPluginCommandRunner.h"

#include "BVFHandshakeState1.h"
#include "BVLaunchForAutomationConnectionCommand.h"
#include "BVLaunchRemoteAutomationServerCommand.h"
#include "BVRemoteAutomationManager.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"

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
    auto state = make<BVFHandshakeState1>(command->sharedKey(), present(command->agentId()), present(command->testersMessageId()), present(command->testerId()),
        command->takeScreenshot());
    NSObject* info = command->connectionInfo();
    static const SEL setKey = "setHackFixSharedKey:"_sel;
    if (info && info->respondsToSelector(setKey))
        msgSend<void>(info, setKey, command->sharedKey());
    BVRemoteAutomationManager::manager()->startWithConnectionInfo(info, state.get());
}
