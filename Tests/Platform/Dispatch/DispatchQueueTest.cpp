/*
 * Checks the dispatch queues: a global queue served by a pool of workers, serial queues that run
 * one block at a time, and the main queue served by the run loop. Most tests post blocks that
 * count themselves in atomics, wait for the count and then look at what was recorded. The others
 * cover synchronous calls: on which thread the block runs, how its exceptions come back, and which
 * calls are refused because they could never finish.
 */
#include "RunLoopTestSupport.h"
#include "TestTime.h"

#include "Dispatch.h"
#include "NSException.h"
#include "NSLog.h"
#include "NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class DispatchQueues : public RunLoopTestBase {
protected:
    // Yields without running the loop, so main-queue blocks are not served while the main thread
    // waits here. There is no time limit: a block that never runs hangs the test. Blocks raise the
    // counter as their last step, because the test's locals may be gone soon after this returns.
    static void waitFor(const std::atomic<int>& counter, int value)
    {
        while (counter < value)
            std::this_thread::yield();
    }
};

TEST_F(DispatchQueues, EveryPriorityIsServedByTheSamePoolOffTheMainThread)
{
    const long priorities[] = { DISPATCH_QUEUE_PRIORITY_HIGH, DISPATCH_QUEUE_PRIORITY_DEFAULT, DISPATCH_QUEUE_PRIORITY_LOW, DISPATCH_QUEUE_PRIORITY_BACKGROUND };
    std::atomic<int> finished { 0 };
    std::atomic<int> onMain { 0 };
    std::mutex mutex;
    std::set<std::thread::id> workers;
    for (long priority : priorities) {
        // All four priorities give the very same queue, so priority has no effect on the order.
        EXPECT_EQ(dispatch_get_global_queue(priority, 0), dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0));
        for (int i = 0; i < 50; ++i) {
            dispatch_async(dispatch_get_global_queue(priority, 0), [&] {
                onMain += NSThread::isMainThread();
                std::lock_guard lock(mutex);
                workers.insert(std::this_thread::get_id());
                // Raised while the lock is held, so taking the mutex again below also waits for
                // the last block to let go of it.
                ++finished;
            });
        }
    }
    // Four priorities with 50 blocks each.
    waitFor(finished, 200);
    EXPECT_EQ(onMain, 0);
    std::lock_guard lock(mutex);
    EXPECT_LE(workers.size(), 4u);
}

TEST_F(DispatchQueues, PoolBlocksMayRunAtTheSameTime)
{
    // Two blocks that each wait for the other finish only on two workers.
    std::atomic<int> arrived { 0 };
    // Separate from `arrived`, which reaches 2 while both blocks are still using these locals.
    std::atomic<int> finished { 0 };
    for (int i = 0; i < 2; ++i) {
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0), [&] {
            ++arrived;
            waitFor(arrived, 2);
            ++finished;
        });
    }
    waitFor(finished, 2);
}

TEST_F(DispatchQueues, BlocksPostedWhileAWorkerWatchesTheQueueAllFindAWorker)
{
    // An idle worker watching the queue takes one block without a wake-up;
    // the rest must still wake sleeping workers. Rounds alternate a lone
    // block (while a worker watches) with groups that finish only together.
    auto queue = dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0);
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> finished { 0 };
        dispatch_async(queue, [&] { ++finished; });
        waitFor(finished, 1);
        // Cycles through 2, 3 and 4. Each block holds its worker until the whole group has
        // arrived, so a single missed wake-up hangs the round.
        int group = 2 + round % 3;
        std::atomic<int> arrived { 0 };
        for (int i = 0; i < group; ++i) {
            dispatch_async(queue, [&, group] {
                ++arrived;
                waitFor(arrived, group);
                ++finished;
            });
        }
        // The lone block has already counted 1. Waiting for the whole group also keeps this
        // round's counters alive until the blocks are done with them.
        waitFor(finished, 1 + group);
        if (round % 10 == 9)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

TEST_F(DispatchQueues, ASerialQueueRunsOneBlockAtATimeInOrder)
{
    dispatch_queue_t queue = dispatch_queue_create("test.serial", DISPATCH_QUEUE_SERIAL);
    EXPECT_STREQ(dispatch_queue_get_label(queue), "test.serial");
    // No lock: the queue itself keeps two blocks from writing at once, and the sync call below
    // makes the result visible to this thread.
    std::vector<int> order;
    std::atomic<int> running { 0 };
    std::atomic<int> overlaps { 0 };
    std::atomic<int> finished { 0 };
    for (int i = 0; i < 300; ++i) {
        // `running` is 1 inside a block when the queue is serial; a higher value means that
        // another block was running beside it.
        dispatch_async(queue, [&, i] {
            if (++running > 1)
                ++overlaps;
            order.push_back(i);
            --running;
            ++finished;
        });
    }
    int last = -1;
    dispatch_sync(queue, [&] { last = order.back(); });
    EXPECT_EQ(last, 299) << "a sync block runs after what was queued before it";
    EXPECT_EQ(overlaps, 0);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(order[i], i);
}

TEST_F(DispatchQueues, SyncRunsOnTheCallerForTheGlobalQueueAndForwardsExceptions)
{
    std::thread::id ranOn;
    dispatch_sync(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    dispatch_queue_t serial = dispatch_queue_create("test.throwing", nullptr);
    // The exception leaves dispatch_sync on the calling thread, with its type intact.
    EXPECT_THROW(dispatch_sync(serial, [] { throw std::runtime_error("inside"); }), std::runtime_error);
}

TEST_F(DispatchQueues, SyncThatWouldDeadlockThrowsInstead)
{
    // The test body runs on the main thread, which would wait for a block that it alone can run.
    EXPECT_THROW(dispatch_sync(dispatch_get_main_queue(), [] { }), NSException);
    dispatch_queue_t serial = dispatch_queue_create("test.self", nullptr);
    bool refused = false;
    dispatch_sync(serial, [&] {
        try {
            // The inner block could start only after the outer one ends, and the outer one waits
            // for it. The refusal is caught inside the outer block, which then finishes normally.
            dispatch_sync(serial, [] { });
        } catch (const NSException& exception) {
            refused = exception.name() == NSInternalInconsistencyException;
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_THROW(dispatch_async(nullptr, [] { }), NSException);
}

TEST_F(DispatchQueues, WorkersBlockedInSyncCallsDoNotStarveThePool)
{
    // The serial queue stays busy (holding one worker) until four global
    // blocks wait on it: the fourth needs a fifth thread, and the queue's
    // later blocks one more.
    dispatch_queue_t serial = dispatch_queue_create("test.starve", nullptr);
    // Shared by both waiting loops, so a starved pool shows up as failed counts after 20 seconds
    // and not as a hang.
    auto deadline = bv_test::Deadline(std::chrono::seconds(20)).end();
    auto beforeDeadline = [&] { return std::chrono::steady_clock::now() < deadline; };
    std::atomic<int> waiting { 0 };
    std::atomic<int> finished { 0 };
    dispatch_async(serial, [&] {
        while (waiting < 4 && beforeDeadline())
            std::this_thread::yield();
    });
    for (int i = 0; i < 4; ++i) {
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
            // Counted before the sync call. The fourth count is what releases the serial queue, so
            // all four blocks must have a thread at the same time.
            ++waiting;
            dispatch_sync(serial, [] { });
            ++finished;
        });
    }
    while (finished < 4 && beforeDeadline())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(waiting, 4);
    EXPECT_EQ(finished, 4);
}

TEST_F(DispatchQueues, SyncOnAnIdleSerialQueueRunsOnTheCaller)
{
    dispatch_queue_t serial = dispatch_queue_create("test.idle", nullptr);
    std::thread::id ranOn;
    // With nothing queued or running there is no need to change threads, so the caller runs the
    // block itself.
    dispatch_sync(serial, [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // Still serial: a block queued meanwhile runs after, not beside, the caller's.
    std::atomic<bool> inside { false };
    std::atomic<int> overlaps { 0 };
    std::atomic<bool> queuedRan { false };
    dispatch_sync(serial, [&] {
        inside = true;
        dispatch_async(serial, [&] {
            // Adds 1 if this block runs while the caller's block is still inside its own.
            overlaps += inside.load();
            queuedRan = true;
        });
        // Gives a worker the time to start the queued block too early, if the queue let it.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        inside = false;
    });
    // Queued behind the asynchronous block, so its return means that block has run.
    dispatch_sync(serial, [] { });
    EXPECT_TRUE(queuedRan);
    EXPECT_EQ(overlaps, 0);
}

TEST_F(DispatchQueues, MainQueueSyncFromAWorkerRunsOnMain)
{
    std::atomic<bool> done { false };
    bool onMain = false;
    std::thread worker([&] {
        dispatch_sync(dispatch_get_main_queue(), [&] { onMain = NSThread::isMainThread(); });
        done = true;
    });
    // Runs the loop so that the worker's block gets served. Joining the worker first would block
    // both threads for good.
    spinUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(onMain);
}

TEST_F(DispatchQueues, AThrowingPoolBlockIsLoggedAndThePoolGoesOn)
{
    ScopedLogCapture log;
    std::atomic<int> finished { 0 };
    dispatch_queue_t serial = dispatch_queue_create("test.logged", nullptr);
    // Each queue gets a throwing block first and counting ones after it, so the count of 9 (one
    // serial, eight on the pool) is reached only if both keep working.
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0), [] { NSException::raise(NSRangeException, "pool block"); });
    dispatch_async(serial, [] { throw std::runtime_error("serial block"); });
    dispatch_async(serial, [&] { ++finished; });
    for (int i = 0; i < 8; ++i)
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0), [&] { ++finished; });
    waitFor(finished, 9);
    // Can be checked at once: the counting serial block ran after the throwing one, whose
    // exception had been dealt with by then.
    EXPECT_TRUE(log.contains("*** Uncaught exception in a block on a serial queue: serial block"));
    // The pool's line may trail the other workers' counting by a moment.
    while (!log.contains("*** Uncaught exception in a block on the global queue: NSRangeException: pool block"))
        std::this_thread::yield();
}

TEST_F(DispatchQueues, OnceRunsItsBlockOnceAcrossThreads)
{
    dispatch_once_t once;
    // All eight threads use the same token and are joined before the count is read, so a second
    // run would be seen.
    std::atomic<int> runs { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { dispatch_once(&once, [&] { ++runs; }); });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(runs, 1);
}

}
