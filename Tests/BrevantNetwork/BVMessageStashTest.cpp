/*
 * Checks the stash that keeps sent messages until a reply pulls them out by id or a timer tick
 * finds them past their time-out. The tests stash messages, let virtual time pass on the main loop
 * and then look at what can still be pulled. Ticks run only between start() and stop(), and their
 * phase counts from start(), which is why the waiting times are chosen around whole seconds.
 */
#include "BVMessageStash.h"

#include "RunLoopTestSupport.h"

#include "Clock.h"
#include "NSRunLoop.h"

#include <gtest/gtest.h>

namespace {

class BVMessageStashTest : public RunLoopTestBase {
protected:
    void TearDown() override
    {
        // Stopping a stash that never started is allowed, so this suits the tests that skip
        // start().
        stash->stop();
        RunLoopTestBase::TearDown();
    }

    static Ref<BVRemoteAutomationMessage> notification(const std::string& to = "runner")
    {
        return BVRemoteAutomationMessage::messageToId(to, { { "cmd", "notify.descriptorRecorded" } });
    }
    // Virtual seconds pass on the main loop, ticks included.
    static void pass(double seconds) { loop()->runMode(NSDefaultRunLoopMode, seconds); }

    ManualClock clock;
    Clock::Scope clockScope { clock };
    Ref<BVMessageStash> stash = make<BVMessageStash>();
};

TEST_F(BVMessageStashTest, ReplyMatchesOnlyBeforeTheDeadlineTick)
{
    struct Case {
        double timeout;
        double replyAfter;
        bool found;
    };
    // The figures fit one tick a second. With a time-out of 2.5 the ticks at 1 and 2 come too
    // early and the one at 3 expires the entry, so a reply at 2.7 still matches. With a time-out
    // of 0 the entry lasts until the tick at 1: found at 0.5, gone at 1.01.
    const Case cases[] = {
        { 3.0, 2.0, true },
        { 3.0, 4.5, false },
        // Expiry happens on ticks: a reply between the deadline and the next tick still matches.
        { 2.5, 2.7, true },
        { 0.0, 0.5, true },
        { 0.0, 1.01, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeout " << c.timeout << ", reply after " << c.replyAfter);
        // Restarting sets the tick phase back to zero. Without it the first two cases would leave
        // 6.5 s on the timer, and the third would meet a tick after 2.5 s instead of 3.
        stash->stop();
        stash->start();
        auto message = notification();
        stash->stashMessage(message.get(), c.timeout);
        pass(c.replyAfter);
        Ref<BVRemoteAutomationMessage> pulled = stash->pullMessageWithId(message->messageId());
        EXPECT_EQ(bool(pulled), c.found);
        if (pulled) {
            EXPECT_EQ(pulled.get(), message.get());
        }
    }
}

TEST_F(BVMessageStashTest, TicksKeepExpiringLaterEntries)
{
    stash->start();
    auto first = notification("a");
    auto second = notification("b");
    stash->stashMessage(first.get(), 1.5);
    stash->stashMessage(second.get(), 3.5);
    // This passes the tick at 2, which drops the 1.5 s entry and keeps the 3.5 s one. The next
    // wait ends at 4.05, just past the tick at 4.
    pass(2.05);
    EXPECT_EQ(stash->count(), 1u);
    pass(2.0);
    EXPECT_EQ(stash->count(), 0u);
    EXPECT_FALSE(stash->pullMessageWithId(second->messageId()));
}

TEST_F(BVMessageStashTest, PullingTwiceAnswersOnce)
{
    auto message = notification();
    // Stashing and pulling need no running timer; only expiry does.
    stash->stashMessage(message.get(), 3);
    EXPECT_TRUE(stash->pullMessageWithId(message->messageId()));
    EXPECT_FALSE(stash->pullMessageWithId(message->messageId()));
    EXPECT_FALSE(stash->pullMessageWithId("unknown"));
}

TEST_F(BVMessageStashTest, SameIdReplacesTheEntry)
{
    // The receivers "a" and "b" tell the two messages apart, since their ids are equal.
    auto first = make<BVRemoteAutomationMessage>("same", std::nullopt, std::nullopt, "a", nlohmann::json::object(), -1);
    auto second = make<BVRemoteAutomationMessage>("same", std::nullopt, std::nullopt, "b", nlohmann::json::object(), -1);
    stash->stashMessage(first.get(), 3);
    stash->stashMessage(second.get(), 3);
    EXPECT_EQ(stash->count(), 1u);
    EXPECT_EQ(stash->pullMessageWithId("same").get(), second.get());
}

TEST_F(BVMessageStashTest, StopForgetsEverythingAndStopsTicking)
{
    auto stashedWhileStopped = notification();
    // A time-out of 0 would end at the first tick, so the entry's survival shows that no tick
    // came.
    stash->stashMessage(stashedWhileStopped.get(), 0);
    stash->stop(); // not started: entries stay
    EXPECT_EQ(stash->count(), 1u);
    pass(2.0); // no timer: nothing expires
    EXPECT_EQ(stash->count(), 1u);

    // Counts are compared with this starting value because the loop may hold callouts of its own.
    size_t timersBefore = loop()->scheduledCalloutCount();
    stash->start();
    stash->start();
    EXPECT_EQ(loop()->scheduledCalloutCount(), timersBefore + 1) << "a second start adds no timer";
    auto message = notification();
    stash->stashMessage(message.get(), 10);
    // Stopping a running stash drops both entries, including the one stashed before the start.
    stash->stop();
    EXPECT_FALSE(stash->isStarted());
    EXPECT_EQ(stash->count(), 0u);
    EXPECT_EQ(loop()->scheduledCalloutCount(), timersBefore);
    EXPECT_FALSE(stash->pullMessageWithId(message->messageId())) << "a reply after a reconnect matches nothing";
}

TEST_F(BVMessageStashTest, ReleasedStashLeavesNoTimer)
{
    size_t timersBefore = loop()->scheduledCalloutCount();
    stash->start();
    // The assignment releases the fixture's reference to the running stash. If its timer kept the
    // stash alive, the callout count would stay one higher.
    stash = make<BVMessageStash>();
    EXPECT_EQ(loop()->scheduledCalloutCount(), timersBefore);
}

}
