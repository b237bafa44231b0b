#pragma once

#include "NSObject.h"
#include "ProtocolTable.h"
#include "Runtime.h"

#include <cstdint>

class BVRemoteAutomationManager;

// Asked, through the method table, to bring the TCP server back after a
// WebSocket connection or a stop with disconnect has ended.
struct BVRemoteAutomationManagerDelegate {
    OBJC_PROTOCOL(BVRemoteAutomationManagerDelegate)
    virtual ~BVRemoteAutomationManagerDelegate() = default;

    virtual void remoteAutomationManagerShouldRestartSocketsServer(NSObject* manager, uint16_t port) = 0;

    using Methods = objc::ProtocolMethods<
        objc::Optional<&BVRemoteAutomationManagerDelegate::remoteAutomationManagerShouldRestartSocketsServer, "remoteAutomationManagerShouldRestartSocketsServer:withPort:">>;
};
