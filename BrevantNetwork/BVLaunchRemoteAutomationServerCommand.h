#pragma once

#include "BVCommand.h"

#include <cstdint>

// Starts the TCP server on a port; made in-process at start-up, never archived.
class BVLaunchRemoteAutomationServerCommand : public BVCommand {
    OBJC_CLASS(BVLaunchRemoteAutomationServerCommand, BVCommand)
public:
    BVLaunchRemoteAutomationServerCommand() = default;
    static Ref<BVLaunchRemoteAutomationServerCommand> initWithPort(uint16_t port);

    uint16_t port() const { return m_port; }
    void setPort(uint16_t port) { m_port = port; }

    static void describe(objc::ClassBuilder<BVLaunchRemoteAutomationServerCommand>& builder);

private:
    void executeWithHandlerImpl(NSObject* handler);

    uint16_t m_port { 0 };
};
