#pragma once

// Drives the agent in the test process as the host app would: the load hook
// is already installed (Runtime::load), the test posts the launch
// notifications, and a runner client talks to it over loopback TCP from a
// helper thread while the main loop turns on the test's thread.

#include "BVTestRunnerClient.h"
#include "RunLoopTestSupport.h"
#include "TemporaryFolder.h"
#include "TestTime.h"

#include "BVAutomation.h"
#include "BVAutomationHandler.h"
#include "BVElementExistsDescriptor.h"
#include "BVRemoteAutomationManager.h"
#include "BVSubscribeAutomationHandler.h"
#include "BVUnsubscribeAutomationHandler.h"
#include "Brevant.h"
#include "BrevantPlugin.h"
#include "Clock.h"
#include "CrashReporter.h"
#include "NSBundle.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIPasteboard.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

namespace bv_agent_test {

// A command that runs until the test lets it finish.
struct Gate {
    std::mutex mutex;
    std::condition_variable condition;
    bool open { false };
    std::atomic<int> entered { 0 };
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        condition.notify_all();
    }
    void pass()
    {
        ++entered;
        std::unique_lock lock(mutex);
        condition.wait_for(lock, bv_test::hangLimit(std::chrono::seconds(10)), [this] { return open; });
    }
};
Gate& gate();

class AgentTest : public RunLoopTestBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Posts the launch notification the host app's start posts.
    void launch();
    void post(const char* notification);

    // Runs `call` on a helper thread while the main loop turns here.
    template<typename Call>
    auto drive(Call call)
    {
        auto result = std::async(std::launch::async, std::move(call));
        while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            loop()->runMode(NSDefaultRunLoopMode, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return result.get();
    }
    // Turns the main loop until `done()`, virtual time held still.
    void pumpUntil(const std::function<bool()>& done, double seconds = 10);
    // Moves virtual time on by `seconds` in small steps, turning the loop.
    void pass(double seconds);

    BVRemoteAutomationManager* manager() { return BVRemoteAutomationManager::manager(); }
    bool isListening();

    ManualClock clock;
    Clock::Scope clockScope { clock };
    ScopedLogCapture logs;
    TemporaryFolder folder;
    uint16_t port { 0 };
    Ref<UIWindow> window;
    Ref<NSBundle> previousBundle;
    Ref<UIPasteboard> previousPasteboard;
    Ref<UIPasteboard> pasteboard;
    std::vector<std::string> opened;
    bool canOpen { true };
    std::atomic<int> terminations { 0 };
    std::vector<Ref<NSObject>> observers;
};

}
