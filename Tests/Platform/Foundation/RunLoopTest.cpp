/*
 * Drives the main thread's run loop through NSRunLoop and the CFRunLoop functions, and checks the
 * order in which queued blocks, timers and nested runs take their turns. A test queues its work
 * first, then runs the loop on its own thread and compares what was recorded. Tests that depend on
 * dates put a ManualClock in place, so that waiting moves virtual time; the others use real time
 * and often a second thread. Long durations such as 60 seconds are upper bounds that a passing
 * test does not wait out.
 */
#include "RunLoopTestSupport.h"

#include "Clock.h"
#include "NSException.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "NSThread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

// The callbacks that append to the events run on the main thread, as do the checks, so the vector
// needs no lock.
class RunLoop : public RunLoopTestBase {
protected:
    // Records what ran, in order, on the main thread.
    std::vector<std::string> m_events;
};

TEST_F(RunLoop, ZeroNegativeAndNaNDurationsMakeOnePassAndReturnAtOnce)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    // A far timer would make a blocking run wait for it.
    NSRunLoop::CalloutID far = loop()->scheduleCallout(clock.now() + 1000, 0, [] { });
    // NaN makes every ordered comparison false, so it has to be tried apart from zero and the
    // negatives: "seconds <= 0" would not catch it.
    for (double seconds : { 0.0, -1.0, -1.0e12, std::numeric_limits<double>::quiet_NaN() }) {
        SCOPED_TRACE(seconds);
        double before = clock.now();
        bool ran = false;
        loop()->enqueueMainQueueBlock([&] { ran = true; });
        EXPECT_EQ(loop()->runMode(NSDefaultRunLoopMode, seconds), kCFRunLoopRunTimedOut);
        EXPECT_TRUE(ran) << "what is ready is served in the one pass";
        EXPECT_EQ(clock.now(), before) << "no time passes";
    }
    // Still pending, because no pass moved the clock towards its date. Cancelling it keeps it out
    // of later runs.
    loop()->cancelCallout(far);
}

TEST_F(RunLoop, ARealClockRunWithNothingToDoLastsItsDuration)
{
    double start = Clock::current().now();
    EXPECT_EQ(loop()->runMode(NSDefaultRunLoopMode, 0.02), kCFRunLoopRunTimedOut);
    // Only the lower bound is checked, since a busy machine may wake the thread late.
    EXPECT_GE(Clock::current().now() - start, 0.02);
}

TEST_F(RunLoop, OnlyTheDefaultModeRuns)
{
    bool ran = false;
    loop()->enqueueMainQueueBlock([&] { ran = true; });
    // The block stays in the queue when another mode is asked for. It is the same block that runs
    // in the default-mode pass below.
    EXPECT_EQ(loop()->runMode("UITrackingRunLoopMode", 10), kCFRunLoopRunFinished);
    EXPECT_FALSE(ran);
    EXPECT_EQ(CFRunLoopCopyAllModes(CFRunLoopGetMain()), std::vector<std::string> { kCFRunLoopDefaultMode });
    loop()->runMode(NSDefaultRunLoopMode, 0);
    EXPECT_TRUE(ran);
}

TEST_F(RunLoop, ManualClockStepsVirtualTimeAndFiresDueTimers)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    double start = clock.now();
    std::vector<double> fired;
    loop()->scheduleCallout(start + 0.025, 0, [&] { fired.push_back(clock.now()); });

    // Two steps of 0.01 reach start + 0.02, short of the timer at start + 0.025. The third step
    // ends at start + 0.03 and so passes it. The callout reads the clock itself, which shows that
    // time stops at the timer's date on the way.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false), kCFRunLoopRunTimedOut);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false), kCFRunLoopRunTimedOut);
    EXPECT_TRUE(fired.empty());
    EXPECT_DOUBLE_EQ(clock.now(), start + 0.02);

    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, false);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_DOUBLE_EQ(fired[0], start + 0.025) << "the timer fires at its own date inside the step";
    EXPECT_DOUBLE_EQ(clock.now(), start + 0.03);
    EXPECT_TRUE(clock.sleeps().empty()) << "the loop's waits are not prescribed sleeps";
}

TEST_F(RunLoop, NestedSpinInAMainQueueBlockFiresTimersButNoQueuedBlock)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    // The first block holds the queue until it returns, so its nested run serves the timer at
    // +0.005 and leaves both waiting blocks alone. "second block" was queued before the outer
    // block began and "queued block" during it, so they follow in that order.
    loop()->enqueueMainQueueBlock([&] {
        m_events.push_back("outer begins");
        loop()->enqueueMainQueueBlock([&] { m_events.push_back("queued block"); });
        loop()->scheduleCallout(clock.now() + 0.005, 0, [&] { m_events.push_back("timer"); });
        EXPECT_EQ(loop()->runMode(NSDefaultRunLoopMode, 0.01), kCFRunLoopRunTimedOut);
        m_events.push_back("outer ends");
    });
    loop()->enqueueMainQueueBlock([&] { m_events.push_back("second block"); });

    spinUntil([&] { return m_events.size() == 5; });
    EXPECT_EQ(m_events, (std::vector<std::string> { "outer begins", "timer", "outer ends", "second block", "queued block" }));
}

TEST_F(RunLoop, NestedSpinOutsideAMainQueueBlockServesTheQueue)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    // A timer's callout is not a main-queue block: the queue is free to run.
    loop()->scheduleCallout(clock.now(), 0, [&] {
        loop()->enqueueMainQueueBlock([&] { m_events.push_back("block"); });
        // The nested run serves the block before it returns, which puts "block" ahead of "timer
        // ends".
        loop()->runMode(NSDefaultRunLoopMode, 0.01);
        m_events.push_back("timer ends");
    });
    loop()->runMode(NSDefaultRunLoopMode, 0.01);
    EXPECT_EQ(m_events, (std::vector<std::string> { "block", "timer ends" }));
}

TEST_F(RunLoop, ATimerFiresInsideAnotherTimersNestedSpinButNotInsideItself)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    double start = clock.now();
    int outerFires = 0;
    // The outer timer fires at +0.01 and its nested run lasts until +0.02. That passes the inner
    // timer at +0.015 and several of the outer timer's own repeat dates, which must not fire it.
    // The clock is then beyond +0.011, where the first run was to end, so the count stays at 1.
    // The early return keeps an unwanted second firing from nesting again, while the count still
    // shows it.
    NSRunLoop::CalloutID outer = loop()->scheduleCallout(start + 0.01, 0.001, [&] {
        if (++outerFires > 1)
            return;
        m_events.push_back("outer begins");
        loop()->runMode(NSDefaultRunLoopMode, 0.01);
        m_events.push_back("outer ends");
    });
    loop()->scheduleCallout(start + 0.015, 0, [&] { m_events.push_back("inner"); });
    loop()->runMode(NSDefaultRunLoopMode, 0.011);
    EXPECT_EQ(outerFires, 1) << "a repeating timer is not re-entered by its own nested spin";
    EXPECT_EQ(m_events, (std::vector<std::string> { "outer begins", "inner", "outer ends" }));
    // A repeating timer stays scheduled, and its callout refers to locals of this test, so it has
    // to go before they do.
    loop()->cancelCallout(outer);
}

TEST_F(RunLoop, ReturnsAfterAHandledSourceWhenAskedButNotAfterATimer)
{
    {
        // The inner block limits the manual clock to the timer half. The second half waits for a
        // real thread and needs real time.
        ManualClock clock;
        Clock::Scope scope(clock);
        bool fired = false;
        loop()->scheduleCallout(clock.now() + 0.001, 0, [&] { fired = true; });
        // The timer fires at +0.001 but doesn't count as a handled source, so the run goes on to
        // its full 0.01.
        EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.01, true), kCFRunLoopRunTimedOut);
        EXPECT_TRUE(fired);
    }
    bool ran = false;
    // The poster only queues the block; the flag is written on the main thread, so it needn't be
    // atomic.
    std::thread poster([&] { loop()->enqueueMainQueueBlock([&] { ran = true; }); });
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 60, true), kCFRunLoopRunHandledSource);
    EXPECT_TRUE(ran);
    poster.join();
}

TEST_F(RunLoop, StopEndsTheInnermostRunOnly)
{
    loop()->enqueueMainQueueBlock([&] {
        // The stop comes from a timer because a nested run inside a main-queue block serves no
        // queued blocks. The outer run then lasts its full 0.05, which shows that the inner run
        // used up the stop.
        loop()->scheduleCallout(Clock::current().now(), 0, [&] {
            m_events.push_back("stopping");
            loop()->stop();
        });
        m_events.push_back(loop()->runMode(NSDefaultRunLoopMode, 60) == kCFRunLoopRunStopped ? "inner stopped" : "inner timed out");
    });
    EXPECT_EQ(loop()->runMode(NSDefaultRunLoopMode, 0.05), kCFRunLoopRunTimedOut);
    EXPECT_EQ(m_events, (std::vector<std::string> { "stopping", "inner stopped" }));
}

TEST_F(RunLoop, RunReturnsWhenStoppedFromAnotherThread)
{
    // The stop may come before or after run() starts, and both orders end it, because an early
    // stop is kept for the next run. run() has no duration, so a lost stop would hang the test.
    std::thread stopper([] { CFRunLoopStop(CFRunLoopGetMain()); });
    loop()->run();
    stopper.join();
}

TEST_F(RunLoop, AStopWithNoRunGoingStopsTheNextRunAtOnce)
{
    loop()->stop();
    EXPECT_EQ(loop()->runMode(NSDefaultRunLoopMode, 60), kCFRunLoopRunStopped);
    EXPECT_EQ(loop()->runMode(NSDefaultRunLoopMode, 0), kCFRunLoopRunTimedOut) << "the request is used up";
}

TEST_F(RunLoop, CurrentModeIsTheInnermostRunsWhileRunning)
{
    EXPECT_EQ(loop()->currentMode(), "");
    std::string inside;
    // The mode is copied out from inside the block, since it is empty again once the run returns.
    loop()->enqueueMainQueueBlock([&] { inside = CFRunLoopCopyCurrentMode(CFRunLoopGetCurrent()); });
    loop()->runMode(NSDefaultRunLoopMode, 0);
    EXPECT_EQ(inside, kCFRunLoopDefaultMode);
    EXPECT_EQ(loop()->currentMode(), "");
}

TEST_F(RunLoop, BlocksFromManyThreadsRunOnceEachInPosterOrderOnTheMainThread)
{
    constexpr int threads = 4;
    constexpr int perThread = 200;
    // One list for each poster, sized before the threads start. The blocks fill them on the main
    // thread, so a poster's order can be checked without a lock.
    std::vector<std::vector<int>> seen(threads);
    std::atomic<int> offMain { 0 };
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                // The thread and block numbers are captured by value because both loops have moved
                // on by the time the block runs.
                loop()->enqueueMainQueueBlock([&, t, i] {
                    if (!NSThread::isMainThread())
                        ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    // Joining first means that all 800 blocks are queued before the spin. Otherwise the count
    // could touch zero between two posts and end the wait early.
    for (auto& poster : posters)
        poster.join();
    spinUntil([&] { return loop()->pendingMainQueueBlockCount() == 0; });
    EXPECT_EQ(offMain, 0);
    std::vector<int> expected(perThread);
    for (int i = 0; i < perThread; ++i)
        expected[i] = i;
    for (int t = 0; t < threads; ++t)
        EXPECT_EQ(seen[t], expected) << "thread " << t;
}

TEST_F(RunLoop, ExceptionsFromBlocksAndTimersAreLoggedAndTheLoopGoesOn)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    ScopedLogCapture log;
    // Each throwing callback is queued ahead of a harmless one of its kind, so the harmless one
    // shows that the loop went on. One throws an NSException, logged with name and reason, the
    // other a standard exception, logged with its message alone.
    loop()->enqueueMainQueueBlock([] { NSException::raise(NSInvalidArgumentException, "bad block"); });
    loop()->enqueueMainQueueBlock([&] { m_events.push_back("next block"); });
    loop()->scheduleCallout(clock.now(), 0, [] { throw std::runtime_error("bad timer"); });
    loop()->scheduleCallout(clock.now(), 0, [&] { m_events.push_back("next timer"); });
    loop()->runMode(NSDefaultRunLoopMode, 0.01);
    EXPECT_TRUE(log.contains("*** Uncaught exception in a main-queue block: NSInvalidArgumentException: bad block"));
    EXPECT_TRUE(log.contains("*** Uncaught exception in a run-loop timer: bad timer"));
    // The order between blocks and timers is left open here.
    EXPECT_THAT(m_events, testing::UnorderedElementsAre("next timer", "next block"));
}

TEST_F(RunLoop, PerformAndWaitIsServedWhileMainSpinsAndForwardsExceptions)
{
    std::atomic<bool> done { false };
    std::string caught;
    bool ranOnMain = false;
    std::thread worker([&] {
        loop()->performAndWait([&] { ranOnMain = NSThread::isMainThread(); });
        try {
            // Raised on the main thread and caught on the worker, with name and reason intact. The
            // worker writes the caught text, and the main thread reads it only after the join.
            loop()->performAndWait([] { NSException::raise("BVTestException", "from the block"); });
        } catch (const NSException& exception) {
            caught = exception.name() + ": " + exception.reason();
        }
        done = true;
    });
    spinUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(caught, "BVTestException: from the block");
    EXPECT_THROW(loop()->performAndWait([] { }), NSException) << "the main thread would wait on itself";
}

TEST_F(RunLoop, TerminatedLoopRefusesWorkAndReleasesWaiters)
{
    std::atomic<int> released { 0 };
    std::atomic<bool> queued { false };
    std::thread waiter([&] {
        try {
            loop()->performAndWait([] { ADD_FAILURE() << "a dropped block ran"; });
        } catch (const NSException& exception) {
            EXPECT_EQ(exception.name(), NSInternalInconsistencyException);
            ++released;
        }
    });
    // Waits until the block is really queued, so that terminate() has a waiter to release. A call
    // made after it would only test the refusal, which the late thread covers below.
    while (loop()->pendingMainQueueBlockCount() == 0)
        std::this_thread::yield();
    loop()->terminate();
    waiter.join();
    EXPECT_EQ(released, 1);

    EXPECT_TRUE(loop()->isTerminated());
    EXPECT_FALSE(loop()->enqueueMainQueueBlock([&] { queued = true; }));
    EXPECT_EQ(loop()->runMode(NSDefaultRunLoopMode, 60), kCFRunLoopRunFinished);
    // Must return at once on a terminated loop; as it has no duration, anything else would hang.
    loop()->run();
    std::thread late([&] { EXPECT_THROW(loop()->performAndWait([] { }), NSException); });
    late.join();
    EXPECT_FALSE(queued);

    // The refused block was not kept for later. Only work queued after reopening runs.
    loop()->reopen();
    EXPECT_TRUE(loop()->enqueueMainQueueBlock([&] { queued = true; }));
    loop()->runMode(NSDefaultRunLoopMode, 0);
    EXPECT_TRUE(queued);
}

TEST_F(RunLoop, OtherThreadsGetALoopThatOnlySleeps)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    NSRunLoop* workerLoop = nullptr;
    CFRunLoopRunResult result {};
    std::thread worker([&] {
        workerLoop = CFRunLoopGetCurrent();
        // The worker's wait goes to the manual clock as a single sleep of 0.5, so no real time
        // passes. The clock set on the main thread therefore holds for other threads too.
        result = CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.5, false);
        EXPECT_THROW(loop()->runMode(NSDefaultRunLoopMode, 0.01), NSException);
    });
    worker.join();
    // The pointer is only compared, so it doesn't matter whether the loop outlives its thread.
    EXPECT_NE(workerLoop, loop());
    EXPECT_EQ(result, kCFRunLoopRunTimedOut);
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.5 });
    EXPECT_EQ(CFRunLoopGetCurrent(), loop());
}

TEST_F(RunLoop, AnotherThreadsRunEndsOnStop)
{
    std::atomic<NSRunLoop*> workerLoop { nullptr };
    std::thread worker([&] {
        // The atomic pointer hands the worker's loop to the main thread, which waits for it below.
        // The worker can't finish before the stop arrives, so its thread is still there when
        // stop() is called.
        workerLoop = NSRunLoop::currentRunLoop();
        workerLoop.load()->run();
    });
    while (!workerLoop)
        std::this_thread::yield();
    // A stop that comes before run() starts is kept for it.
    workerLoop.load()->stop();
    worker.join();
}

}
