/*
 * Checks dispatch_main_thread, which runs a block on the main thread and returns when it is done.
 * Called on the main thread it runs the block at once; called on a worker it queues the block on
 * the main queue and waits for the run loop to serve it. The tests follow both paths, including
 * exceptions passed back to the worker and a loop that has terminated.
 */
#include "RunLoopTestSupport.h"

#include "Clock.h"
#include "Dispatch.h"
#include "NSException.h"
#include "NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class DispatchMainThread : public RunLoopTestBase { };

TEST_F(DispatchMainThread, RunsInlineOnTheMainThreadEvenInsideAMainQueueBlock)
{
    std::vector<std::string> events;
    dispatch_main_thread([&] { events.push_back("inline"); });
    EXPECT_EQ(events, std::vector<std::string> { "inline" });
    EXPECT_EQ(loop()->pendingMainQueueBlockCount(), 0u) << "never through the main queue";

    dispatch_async(dispatch_get_main_queue(), [&] {
        // The main thread is busy with the enclosing block, so queueing here and waiting would
        // never end.
        dispatch_main_thread([&] {
            dispatch_main_thread([&] { events.push_back("nested"); });
        });
        events.push_back("block ends");
    });
    // "inline" is already there, so this waits for two more events.
    spinUntil([&] { return events.size() == 3; });
    EXPECT_EQ(events, (std::vector<std::string> { "inline", "nested", "block ends" }));
}

TEST_F(DispatchMainThread, AWorkerIsServedWhileMainSpinsAndGetsTheBlocksException)
{
    bool ranOnMain = false;
    std::string caught;
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_BACKGROUND, 0), [&] {
        dispatch_main_thread([&] { ranOnMain = NSThread::isMainThread(); });
        try {
            // Thrown on the main thread and caught on the worker with its type intact, for
            // NSException as well as for a standard exception.
            dispatch_main_thread([] { NSException::raise(NSUndefinedKeyException, "no key"); });
        } catch (const NSException& exception) {
            caught = exception.name() + ": " + exception.reason();
        }
        try {
            dispatch_main_thread([] { throw std::runtime_error("plain"); });
        } catch (const std::runtime_error& error) {
            caught += std::string(" / ") + error.what();
        }
        // Ends the run below. The worker has finished writing `caught` by then, so the main thread
        // may read it without a lock.
        CFRunLoopStop(CFRunLoopGetMain());
    });
    // The worker's blocks are served inside one run, blocked in its poll in between.
    loop()->run();
    EXPECT_TRUE(ranOnMain);
    EXPECT_EQ(caught, "NSUndefinedKeyException: no key / plain");
}

TEST_F(DispatchMainThread, AWorkerWaitsBehindARunningMainQueueBlock)
{
    std::vector<std::string> events;
    std::atomic<bool> workerPosted { false };
    std::atomic<bool> done { false };
    dispatch_async(dispatch_get_main_queue(), [&] {
        dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT, 0), [&] {
            workerPosted = true;
            dispatch_main_thread([&] { events.push_back("worker's block"); });
            done = true;
        });
        // Waits until the worker's block is really queued; otherwise the inner run could find
        // nothing and prove nothing.
        while (loop()->pendingMainQueueBlockCount() == 0)
            std::this_thread::yield();
        // A gesture's spin inside a main-queue block: the worker's block waits.
        loop()->runMode(NSDefaultRunLoopMode, 0.02);
        events.push_back("outer block ends");
    });
    // `events` is touched on the main thread alone and needs no lock; `done` is set on the worker,
    // hence atomic.
    spinUntil([&] { return done.load(); });
    EXPECT_EQ(events, (std::vector<std::string> { "outer block ends", "worker's block" }));
}

TEST_F(DispatchMainThread, ATerminatedLoopNeverKeepsACallerWaiting)
{
    std::atomic<int> refused { 0 };
    std::atomic<bool> ran { false };
    auto call = [&] {
        try {
            dispatch_main_thread([&] { ran = true; });
        } catch (const NSException& exception) {
            if (exception.name() == NSInternalInconsistencyException)
                ++refused;
        }
    };
    // One caller already waiting when the loop terminates, one arriving after.
    std::thread waiting(call);
    // Makes sure that the first caller is queued before the loop terminates, so the two refusals
    // cover both cases: a waiting block given up and a new one turned away.
    while (loop()->pendingMainQueueBlockCount() == 0)
        std::this_thread::yield();
    loop()->terminate();
    waiting.join();
    std::thread late(call);
    late.join();
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(ran);

    // Called from another thread because on the main thread this call is refused anyway, as a
    // deadlock.
    std::thread syncCaller([&] { EXPECT_THROW(dispatch_sync(dispatch_get_main_queue(), [] { }), NSException); });
    syncCaller.join();
    dispatch_main_thread([&] { ran = true; });
    EXPECT_TRUE(ran) << "on the main thread it still runs inline";
}

}
