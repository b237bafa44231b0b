/*
 * Checks main-thread detection, sleeping and thread naming, using a short-lived std::thread where
 * a second thread is needed. Sleeps go to a manual clock installed for the scope, which records
 * each duration and moves its own time.
 */
#include "Clock.h"
#include "MessageSend.h"
#include "NSThread.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Thread, OnlyTheProcesssFirstThreadIsMain)
{
    EXPECT_TRUE(NSThread::isMainThread());
    EXPECT_TRUE(msgSend<bool>(NSThread::staticClass(), "isMainThread"_sel));
    // Starts true so that a worker that never wrote it would fail the test.
    bool workerIsMain = true;
    std::thread([&] { workerIsMain = NSThread::isMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
}

TEST(Thread, SleepsGoThroughTheClock)
{
    ManualClock clock;
    Clock::Scope scope(clock);
    double start = clock.now();
    NSThread::sleepForTimeInterval(0.6);
    NSThread::sleepForTimeInterval(0);
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0 }));
    EXPECT_DOUBLE_EQ(clock.now(), start + 0.6);
}

TEST(Thread, NamesTheCurrentThread)
{
    std::string name;
    std::thread([&] {
        NSThread::setCurrentThreadName("a-rather-long-worker-name");
        name = NSThread::currentThreadName();
    }).join();
    // The 25-character name comes back as its first 15 characters.
    EXPECT_EQ(name, "a-rather-long-w");
}

}
