#pragma once

#include "RunLoopTestSupport.h"
#include "BVAutomation.h"
#include "BVRecordingExtensionLoader.h"
#include "BVUIKitRecordingExtension.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <mutex>

namespace bv_command_test {

// The agent's own command table, handed to the dispatcher by its built-in
// extension as at start-up.
inline void loadShippedCommands(BVAutomation* automation)
{
    BVRecordingExtensionLoader::registerExtensions({ BVUIKitRecordingExtension::staticClass() }, automation, nullptr);
}

// The code and the failure reason of a reply's payload.
inline int codeOf(const nlohmann::json& payload)
{
    return payload["result"].value("code", 0);
}

inline std::string reasonOf(const nlohmann::json& payload)
{
    return payload["result"].value("reason", "");
}

// The message a runner sends for one command.
inline Ref<BVRemoteAutomationMessage> commandMessage(const char* command, nlohmann::json params)
{
    nlohmann::json data = { { "cmd", command }, { "params", std::move(params) } };
    return make<BVRemoteAutomationMessage>("m1", std::nullopt, "runner", "agent", std::move(data), -1);
}

// The payload of one command as the dispatcher answers it from its command
// thread, the main loop spinning meanwhile. `onReply` runs on the command
// thread just before the payload is kept. With `holdTime` the idle main loop
// leaves a virtual clock alone, so it moves only by the command's own waits.
inline nlohmann::json replyFromCommandThread(BVAutomation* automation, Ref<BVRemoteAutomationMessage> message,
    const std::function<void()>& onReply = nullptr, bool holdTime = false)
{
    std::mutex mutex;
    nlohmann::json reply;
    std::atomic<bool> done { false };
    automation->handleMessage(BVReply(std::move(message), [&](BVRemoteAutomationMessage*, const nlohmann::json& payload) {
        if (onReply)
            onReply();
        std::lock_guard lock(mutex);
        reply = payload;
        done = true;
    }));
    auto isDone = [&] { return done.load(); };
    if (holdTime)
        RunLoopTestBase::spinHoldingTime(isDone);
    else
        RunLoopTestBase::spinUntil(isDone);
    std::lock_guard lock(mutex);
    return reply;
}

}
