#pragma once

#include "NSRunLoop.h"
#include "TestTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

// Aborts the test program when a test outlives its limit (real time, grown
// as TestTime.h says), so a hang in a run-loop test fails fast instead of
// waiting for ctest's time-out. The limit goes into the test's report, where
// CI's list of the slowest tests shows it beside the time taken.
class Watchdog {
public:
    static constexpr std::chrono::seconds kDefaultLimit { 60 };

    explicit Watchdog(std::chrono::milliseconds limit = kDefaultLimit)
        : m_limit(bv_test::hangLimit(limit))
        , m_thread([this] { watch(m_limit); })
    {
        if (testing::UnitTest::GetInstance()->current_test_info())
            testing::Test::RecordProperty("hangLimitMs", std::to_string(m_limit.count()));
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_condition.notify_all();
        m_thread.join();
    }

private:
    void watch(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_mutex);
        if (m_condition.wait_for(lock, limit, [this] { return m_done; }))
            return;
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "Watchdog: %s.%s still running after %lld ms; aborting\n", test ? test->test_suite_name() : "?", test ? test->name() : "?",
            static_cast<long long>(limit.count()));
        std::abort();
    }

    const std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_done { false };
    std::thread m_thread;
};

// Arms a watchdog for every test, and checks that a test leaves the main loop
// as it found it: open, no queued blocks, no timers of its own.
class RunLoopTestBase : public testing::Test {
protected:
    // Tests that wait on real outside work (a web engine's pages) may allow longer.
    explicit RunLoopTestBase(std::chrono::milliseconds limit = Watchdog::kDefaultLimit)
        : m_watchdog(limit)
    {
    }
    void SetUp() override { m_callouts = loop()->scheduledCalloutCount(); }
    void TearDown() override
    {
        loop()->reopen();
        for (int pass = 0; pass < 100 && loop()->pendingMainQueueBlockCount(); ++pass)
            loop()->runMode(NSDefaultRunLoopMode, 0);
        // A socket closed at the end cancels its timers on its I/O thread, a
        // moment later; the clock stays where it is meanwhile.
        auto giveUp = bv_test::Deadline(std::chrono::seconds(2)).end();
        while (loop()->scheduledCalloutCount() > m_callouts && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            loop()->runMode(NSDefaultRunLoopMode, 0);
        }
        EXPECT_EQ(loop()->pendingMainQueueBlockCount(), 0u) << "the test left main-queue blocks behind";
        EXPECT_EQ(loop()->scheduledCalloutCount(), m_callouts) << "the test left timers behind";
    }

    static NSRunLoop* loop() { return NSRunLoop::mainRunLoop(); }

public:
    // Spins the main loop in short real-time runs until `done()`; the
    // watchdog bounds the wait.
    static void spinUntil(const std::function<bool()>& done)
    {
        while (!done())
            loop()->runMode(NSDefaultRunLoopMode, 0.002);
    }

    // Spins without letting the idle main loop move a virtual clock on, so
    // that only the waits of the work under test move it.
    static void spinHoldingTime(const std::function<bool()>& done)
    {
        while (!done())
            loop()->runMode(NSDefaultRunLoopMode, 0);
    }

private:
    Watchdog m_watchdog;
    size_t m_callouts { 0 };
};
