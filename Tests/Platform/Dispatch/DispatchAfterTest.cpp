/*
 * Checks when delayed blocks run, using a clock the tests control. Main-queue blocks come due
 * while the fixture runs the loop for a given span; blocks on other queues come due when a test
 * advances the clock, and run on worker threads. The last test checks the time arithmetic that the
 * delays are built on, at its limits.
 */
#include "RunLoopTestSupport.h"

#include "Clock.h"
#include "Dispatch.h"
#include "NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

class DispatchAfter : public RunLoopTestBase {
protected:
    ManualClock m_clock;
    // Declared after the clock it refers to, so it is destroyed first and the clock outlives its
    // use.
    Clock::Scope m_scope { m_clock };

    // The product is taken in floating point and cut to whole nanoseconds afterwards, so 0.3
    // becomes 300000000 and not 0.
    static dispatch_time_t after(double seconds) { return dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(seconds * NSEC_PER_SEC)); }
    void runFor(double seconds) { loop()->runMode(NSDefaultRunLoopMode, seconds); }
};

TEST_F(DispatchAfter, MainQueueBlocksRunByTimeThenByCallOrder)
{
    std::vector<std::string> order;
    // `name` is copied because the parameter is gone by the time the block runs; `order` outlives
    // the run.
    auto record = [&](const char* name) { return [&order, name] { order.push_back(name); }; };
    dispatch_after(after(0.3), dispatch_get_main_queue(), record("0.3"));
    dispatch_after(after(0.1), dispatch_get_main_queue(), record("0.1 first"));
    dispatch_after(after(0.2), dispatch_get_main_queue(), record("0.2"));
    // The clock has not moved between the calls, so both 0.1 blocks have the same due time and
    // call order decides.
    dispatch_after(after(0.1), dispatch_get_main_queue(), record("0.1 second"));
    dispatch_after(DISPATCH_TIME_FOREVER, dispatch_get_main_queue(), record("never"));
    runFor(0.15);
    EXPECT_EQ(order, (std::vector<std::string> { "0.1 first", "0.1 second" }));
    // 0.15 + 0.2 makes 0.35 seconds in all, past both remaining delays.
    runFor(0.2);
    EXPECT_EQ(order, (std::vector<std::string> { "0.1 first", "0.1 second", "0.2", "0.3" }));
}

TEST_F(DispatchAfter, ADueMainQueueBlockWaitsForTheRunningMainQueueBlock)
{
    std::vector<std::string> order;
    dispatch_async(dispatch_get_main_queue(), [&] {
        dispatch_after(after(0.01), dispatch_get_main_queue(), [&] { order.push_back("delayed"); });
        // The block is due after 0.01 and this inner run lasts 0.05, yet it must wait: main-queue
        // blocks do not nest.
        runFor(0.05);
        order.push_back("outer ends");
    });
    runFor(0.01);
    runFor(0.01);
    EXPECT_EQ(order, (std::vector<std::string> { "outer ends", "delayed" }));
}

TEST_F(DispatchAfter, OtherQueuesWaitForClockTime)
{
    std::atomic<bool> ran { false };
    // Starts as true, so the final check passes only if the block cleared it.
    std::atomic<bool> onMain { true };
    dispatch_after(after(5), dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
        onMain = NSThread::isMainThread();
        ran = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(ran) << "virtual time has not moved";
    m_clock.advance(5);
    while (!ran)
        std::this_thread::yield();
    EXPECT_FALSE(onMain);

    dispatch_queue_t serial = dispatch_queue_create("test.after", nullptr);
    std::vector<int> order;
    std::atomic<int> finished { 0 };
    // The clock stands at 5, so these are due at 8, 6 and 7. One step of 3 makes them all due
    // together, and they still run by due time.
    for (int i : { 3, 1, 2 })
        dispatch_after(after(i), serial, [&, i] { order.push_back(i); ++finished; });
    m_clock.advance(3);
    while (finished < 3)
        std::this_thread::yield();
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 3 }));
}

TEST(DispatchTime, AddsSaturatingAndKeepsItsMarkers)
{
    ManualClock clock(2);
    Clock::Scope scope(clock);
    constexpr int64_t maximum = std::numeric_limits<int64_t>::max();
    constexpr int64_t minimum = std::numeric_limits<int64_t>::min();
    struct Case {
        dispatch_time_t when;
        int64_t delta;
        dispatch_time_t expected;
    };
    // At clock time 2 s, minus 5 s would be negative; the result stops at 1, because 0 is
    // DISPATCH_TIME_NOW. At the other end the sum stops at DISPATCH_TIME_FOREVER, which also stays
    // itself when something is subtracted.
    const Case cases[] = {
        { DISPATCH_TIME_NOW, 0, 2 * NSEC_PER_SEC },
        { DISPATCH_TIME_NOW, static_cast<int64_t>(NSEC_PER_MSEC), 2 * NSEC_PER_SEC + NSEC_PER_MSEC },
        { DISPATCH_TIME_NOW, -static_cast<int64_t>(NSEC_PER_SEC), NSEC_PER_SEC },
        { DISPATCH_TIME_NOW, -5 * static_cast<int64_t>(NSEC_PER_SEC), 1 },
        { 10, minimum, 1 },
        { DISPATCH_TIME_FOREVER - 5, maximum, DISPATCH_TIME_FOREVER },
        { DISPATCH_TIME_FOREVER, -1, DISPATCH_TIME_FOREVER },
        { 7, 3, 10 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.when) + " + " + std::to_string(test.delta));
        EXPECT_EQ(dispatch_time(test.when, test.delta), test.expected);
    }
}

}
