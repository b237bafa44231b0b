#pragma once

#include "NSObject.h"
#include "ProtocolTable.h"
#include "Runtime.h"

// Told, through the method table, before a command runner executes a command.
struct BVCommandRunnerDelegate {
    OBJC_PROTOCOL(BVCommandRunnerDelegate)
    virtual ~BVCommandRunnerDelegate() = default;

    virtual void commandRunnerWillBeginExecutingCommand(NSObject* runner, NSObject* command) = 0;

    using Methods = objc::ProtocolMethods<
        objc::Optional<&BVCommandRunnerDelegate::commandRunnerWillBeginExecutingCommand, "commandRunner:willBeginExecutingCommand:">>;
};
