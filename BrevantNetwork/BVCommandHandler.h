#pragma once

#include "NSObject.h"
#include "Runtime.h"

// What runs a launch command: each command class calls its own method
// ("handleLaunchForAutomationConnectionCommand:",
// "handleLaunchRemoteAutomationServerCommand:") through the runtime.
struct BVCommandHandler {
    OBJC_PROTOCOL(BVCommandHandler)
    virtual ~BVCommandHandler() = default;

    virtual void handleLaunchForAutomationConnectionCommand(NSObject* command) = 0;
    virtual void handleLaunchRemoteAutomationServerCommand(NSObject* command) = 0;
};
