/*
 * Runs a launch command synchronously, with the runner itself as the handler the command calls
 * back. The command is held in m_activeCommand until that call returns.
 */
#include "BVCommandRunner.h"

#include "BVCommandRunnerDelegate.h"
#include "BVSettingsManager.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "ProtocolSend.h"

OBJC_IMPLEMENT_CLASS(BVCommandRunner)

void BVCommandRunner::describe(objc::ClassBuilder<BVCommandRunner>& b)
{
    b.adopts<BVCommandHandler>();
    // Virtual: a subclass's override answers.
    b.method<&BVCommandRunner::handleLaunchForAutomationConnectionCommand>("handleLaunchForAutomationConnectionCommand:");
    b.method<&BVCommandRunner::handleLaunchRemoteAutomationServerCommand>("handleLaunchRemoteAutomationServerCommand:");
}

void BVCommandRunner::executeCommand(BVCommand* command)
{
    if (!command)
        return;
    // A delegate or handler may release the last outside reference to this runner, and
    // m_activeCommand is still written after they return.
    KeepAlive keepAlive(this);
    m_activeCommand = Ref<BVCommand>(command);
    objc::send<&BVCommandRunnerDelegate::commandRunnerWillBeginExecutingCommand>(delegate(), this, static_cast<NSObject*>(command));
    // Looked up only after the delegate call, because BrevantPlugin installs its settings manager
    // there. An earlier lookup would miss that manager.
    if (auto settings = BVSettingsManager::defaultSettings())
        settings->setSettingsDictionary(command->settingsDictionary());
    command->executeWithHandler(this);
    m_activeCommand = nullptr;
}

void BVCommandRunner::handleLaunchForAutomationConnectionCommand(NSObject*)
{
    NSLog("Warning: LaunchForAutomationConnectionCommand not handled!");
}

void BVCommandRunner::handleLaunchRemoteAutomationServerCommand(NSObject*)
{
    NSLog("Warning: LaunchForAutomationSocketCommand not handled!");
}
