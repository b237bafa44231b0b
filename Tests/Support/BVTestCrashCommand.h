#pragma once

#include "BVAutomationHandler.h"

// "test.crash": faults on the command thread, for the tests of what a crash
// during a command does. Registered only by the tests' host programs.
class BVTestCrashCommand : public BVAutomationHandler {
    OBJC_CLASS(BVTestCrashCommand, BVAutomationHandler)
public:
    static constexpr const char* kName = "test.crash";
    bool performOperation(nlohmann::json&) override;
    // Adds the command to the agent's dispatcher, ahead of the built-in table.
    static void registerCommand();
};
