/*
 * Checks the counting semaphores of the dispatch API: the count itself, a wake across threads, and
 * time-outs in virtual and real time. A wait answers 0 when it took a count and non-zero when it
 * gave up. The tests with a second thread start their result at -1, so a change tells that the
 * waiter has come back.
 */
#include "RunLoopTestSupport.h"

#include "Clock.h"
#include "Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class DispatchSemaphores : public testing::Test {
private:
    Watchdog m_watchdog;
};

TEST_F(DispatchSemaphores, CountsSignalsAndWaits)
{
    EXPECT_EQ(dispatch_semaphore_create(-1), nullptr);
    dispatch_semaphore_t semaphore = dispatch_semaphore_create(2);
    EXPECT_EQ(dispatch_semaphore_wait(semaphore, DISPATCH_TIME_NOW), 0);
    EXPECT_EQ(dispatch_semaphore_wait(semaphore, DISPATCH_TIME_NOW), 0);
    EXPECT_NE(dispatch_semaphore_wait(semaphore, DISPATCH_TIME_NOW), 0) << "taken twice already";
    EXPECT_EQ(dispatch_semaphore_signal(semaphore), 0) << "nobody was waiting";
    EXPECT_EQ(dispatch_semaphore_wait(semaphore, DISPATCH_TIME_FOREVER), 0);

    EXPECT_NE(dispatch_semaphore_wait(nullptr, DISPATCH_TIME_FOREVER), 0);
    EXPECT_EQ(dispatch_semaphore_signal(nullptr), 0);
}

TEST_F(DispatchSemaphores, ASignalWakesAWaiterOnAnotherThread)
{
    dispatch_semaphore_t semaphore = dispatch_semaphore_create(0);
    std::atomic<long> result { -1 };
    // The block writes to a local by reference, so the test may not return before the result has
    // changed; the last loop waits for that.
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [semaphore, &result] {
        result = dispatch_semaphore_wait(semaphore, DISPATCH_TIME_FOREVER);
    });
    // Until the worker waits, a signal wakes nobody: take the count back then.
    while (result == -1 && !dispatch_semaphore_signal(semaphore)) {
        // If the worker took the count in between, this finds none, and the worker's 0 ends the
        // loop.
        dispatch_semaphore_wait(semaphore, DISPATCH_TIME_NOW);
        std::this_thread::yield();
    }
    while (result == -1)
        std::this_thread::yield();
    EXPECT_EQ(result, 0);
}

TEST_F(DispatchSemaphores, ATimedWaitEndsInVirtualTime)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    dispatch_semaphore_t semaphore = dispatch_semaphore_create(0);
    // Made once the manual clock is installed and before the thread starts, so the deadline stays
    // the same however late the waiter begins.
    dispatch_time_t timeout = dispatch_time(DISPATCH_TIME_NOW, 2 * static_cast<int64_t>(NSEC_PER_SEC));
    std::atomic<long> result { -1 };
    std::thread waiter([&] { result = dispatch_semaphore_wait(semaphore, timeout); });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(result, -1) << "two virtual seconds have not passed";
    clock.advance(2);
    waiter.join();
    EXPECT_NE(result, 0);

    // The waiter gave up and is joined, so this signal leaves a count of 1.
    dispatch_semaphore_signal(semaphore);
    EXPECT_EQ(dispatch_semaphore_wait(semaphore, dispatch_time(DISPATCH_TIME_NOW, 1)), 0) << "an available count is taken before any time-out";
}

TEST_F(DispatchSemaphores, ATimedWaitEndsInRealTime)
{
    dispatch_semaphore_t semaphore = dispatch_semaphore_create(0);
    double start = Clock::current().now();
    EXPECT_NE(dispatch_semaphore_wait(semaphore, dispatch_time(DISPATCH_TIME_NOW, 20 * static_cast<int64_t>(NSEC_PER_MSEC))), 0);
    EXPECT_GE(Clock::current().now() - start, 0.02);
}

}
