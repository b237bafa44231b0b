#pragma once

#include "BVCommandRunner.h"

// Starts the agent's connection: the TCP server for a server command, the
// archived transport in a resumed handshake for a hand-off command.
class BVPluginCommandRunner : public BVCommandRunner {
    OBJC_CLASS(BVPluginCommandRunner, BVCommandRunner)
public:
    BVPluginCommandRunner() = default;

    void handleLaunchForAutomationConnectionCommand(NSObject* command) override;
    void handleLaunchRemoteAutomationServerCommand(NSObject* command) override;
};
