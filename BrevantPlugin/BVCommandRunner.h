#pragma once

#include "BVCommand.h"
#include "BVCommandHandler.h"

// Executes launch commands: tells the delegate first, installs the command's
// settings, then lets the command call back the handler method for its kind.
// This base only warns; a subclass starts connections.
class BVCommandRunner : public NSObject, public BVCommandHandler {
    OBJC_CLASS(BVCommandRunner, NSObject)
public:
    BVCommandRunner() = default;

    void executeCommand(BVCommand* command);

    void handleLaunchForAutomationConnectionCommand(NSObject* command) override;
    void handleLaunchRemoteAutomationServerCommand(NSObject* command) override;

    BVCommand* activeCommand() const { return m_activeCommand.get(); }
    Ref<NSObject> delegate() const { return m_delegate.lock(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }

    static void describe(objc::ClassBuilder<BVCommandRunner>& builder);

private:
    Ref<BVCommand> m_activeCommand;
    WeakPtr<NSObject> m_delegate;
};
