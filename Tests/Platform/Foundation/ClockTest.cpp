/*
 * Checks the replaceable clock that the platform code reads time from: the real one, manual ones
 * that move only when told, and waits on a condition variable that end at a deadline of either.
 * The current clock is shared by the whole process, so the tests that replace it also put it back.
 * In the threaded test the plain result is read only after a join.
 */
#include "RunLoopTestSupport.h"

#include "Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>

namespace {

TEST(Clock, TheRealClockIsCurrentUnlessReplacedAndMovesForward)
{
    EXPECT_NE(dynamic_cast<RealClock*>(&Clock::current()), nullptr);
    double before = Clock::current().now();
    Clock::current().sleep(0.002);
    EXPECT_GE(Clock::current().now() - before, 0.002);
    // A negative or not-a-number duration must return rather than block.
    Clock::current().sleep(-1);
    Clock::current().sleep(std::numeric_limits<double>::quiet_NaN());
}

TEST(Clock, ScopesNestAndRestore)
{
    ManualClock outer;
    ManualClock inner;
    {
        Clock::Scope outerScope(outer);
        EXPECT_EQ(&Clock::current(), &outer);
        {
            Clock::Scope innerScope(inner);
            EXPECT_EQ(&Clock::current(), &inner);
        }
        EXPECT_EQ(&Clock::current(), &outer);
    }
    EXPECT_NE(dynamic_cast<RealClock*>(&Clock::current()), nullptr);
}

TEST(Clock, ManualSleepsAdvanceAndAreRecordedButAdvancesAndSkipsAreNot)
{
    ManualClock clock(10);
    clock.sleep(0.5);
    clock.sleep(-2);
    clock.advance(1);
    clock.advance(-1);
    EXPECT_TRUE(clock.skip(0.25));
    // 10 + 0.5 + 1 + 0.25: the negative sleep and the negative advance move nothing, though the
    // sleep is still recorded.
    EXPECT_DOUBLE_EQ(clock.now(), 11.75);
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.5, -2 }));
    clock.clearSleeps();
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_FALSE(RealClock().skip(1));
}

TEST(Clock, TimedWaitsEndWhenVirtualTimeReachesTheDeadline)
{
    Watchdog watchdog;
    ManualClock clock;
    double deadline = clock.now() + 5;
    std::mutex mutex;
    std::condition_variable condition;
    std::atomic<bool> waiting { false };
    bool result = true;
    std::thread waiter([&] {
        std::unique_lock lock(mutex);
        // Set before the wait begins, which is harmless here: if the advance comes first, the wait
        // finds its deadline already reached.
        waiting = true;
        result = clock.waitUntil(lock, condition, deadline, [] { return false; });
    });
    while (!waiting)
        std::this_thread::yield();
    clock.advance(5);
    waiter.join();
    EXPECT_FALSE(result);

    std::unique_lock lock(mutex);
    EXPECT_TRUE(clock.waitUntil(lock, condition, clock.now() + 5, [] { return true; }));
    // The next thread locks the same mutex.
    lock.unlock();

    // Replacing the clock ends a wait on it: the replaced clock is about to go.
    waiting = false;
    result = true;
    auto* installed = new ManualClock;
    Clock::setCurrent(installed);
    std::thread replaced([&] {
        std::unique_lock waitLock(mutex);
        // Asked first once the wait has begun.
        result = installed->waitUntil(waitLock, condition, installed->now() + 5, [&] {
            waiting = true;
            return false;
        });
    });
    while (!waiting)
        std::this_thread::yield();
    // Virtual time has not moved, so only the replacement can end the wait. The clock is deleted
    // after the join, as the waiter still uses it until then.
    Clock::setCurrent(nullptr);
    replaced.join();
    delete installed;
    EXPECT_FALSE(result);

    lock.lock();
    EXPECT_FALSE(RealClock().waitUntil(lock, condition, RealClock().now() + 0.001, [] { return false; }));
}

}
