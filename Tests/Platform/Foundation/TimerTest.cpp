/*
 * Tests timers on a run loop whose time comes from a manual clock, so fire dates can be compared
 * with exact numbers. A timer is scheduled with a block or with a target and selector, `runFor`
 * lets the loop reach its date, and the callback records what happened. The tests cover the grid
 * of repeating dates, invalidation and the references it releases, firing by hand, scheduling from
 * another thread and adding a timer to the loop later. Callbacks may advance the clock themselves
 * to act as slow ones.
 */
#include "RunLoopTestSupport.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSString.h"
#include "NSThread.h"
#include "NSTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

// A timer target with both shapes of action method.
class TimerTarget : public NSObject {
    OBJC_CLASS(TimerTarget, NSObject)
public:
    TimerTarget() = default;

    void tick(NSTimer* timer)
    {
        // Kept as raw pointers for comparison only. The test holds its own references to the timer
        // and its info meanwhile.
        ticks.push_back(timer);
        userInfos.push_back(timer->userInfo());
    }
    void tickWithoutArgument() { ++bareTicks; }

    // Both selectors are registered with their signatures, from which the timer learns whether to
    // pass itself.
    static void describe(objc::ClassBuilder<TimerTarget>& builder)
    {
        builder.method<&TimerTarget::tick>("tick:");
        builder.method<&TimerTarget::tickWithoutArgument>("tickWithoutArgument");
    }

    std::vector<NSTimer*> ticks;
    std::vector<NSObject*> userInfos;
    int bareTicks { 0 };
};

OBJC_IMPLEMENT_CLASS(TimerTarget)

namespace {

class Timer : public RunLoopTestBase {
protected:
    // The order of these members matters: the scope installs the clock above it and must end
    // before that clock is destroyed, and `m_start` reads the same clock.
    ManualClock m_clock;
    Clock::Scope m_scope { m_clock };
    double m_start { m_clock.now() };

    void runFor(double seconds) { loop()->runMode(NSDefaultRunLoopMode, seconds); }
};

TEST_F(Timer, RepeatingTimerFollowsItsFirstDateHoweverLateItsCallbacksRun)
{
    std::vector<double> fires;
    Ref<NSTimer> timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer*) {
        // The first fire comes at 0.1 and its callback moves the clock to 0.13. The next date
        // stays 0.2 rather than 0.23, and the third is 0.3. The run ends at 0.35, before a fourth.
        fires.push_back(m_clock.now() - m_start);
        // A slow callback: the next fire date must not move with it.
        m_clock.advance(0.03);
    });
    runFor(0.35);
    timer->invalidate();
    ASSERT_EQ(fires.size(), 3u);
    EXPECT_NEAR(fires[0], 0.1, 1e-9);
    EXPECT_NEAR(fires[1], 0.2, 1e-9);
    EXPECT_NEAR(fires[2], 0.3, 1e-9);
}

TEST_F(Timer, FiresMissedWhileACallbackRanAreSkippedNotQueued)
{
    std::vector<double> fires;
    Ref<NSTimer> timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer*) {
        fires.push_back(m_clock.now() - m_start);
        // The first callback lasts from 0.1 to 0.35, so the dates 0.2 and 0.3 pass while it runs.
        // Neither is made up for: the next fire is at 0.4, inside the run of 0.45.
        if (fires.size() == 1)
            m_clock.advance(0.25);
    });
    runFor(0.45);
    timer->invalidate();
    ASSERT_EQ(fires.size(), 2u);
    EXPECT_NEAR(fires[0], 0.1, 1e-9);
    EXPECT_NEAR(fires[1], 0.4, 1e-9) << "on the grid of the first date, after the late callback";
}

TEST_F(Timer, InvalidateInsideTheCallbackStopsTheTimerAndReleasesItsTarget)
{
    auto target = make<TimerTarget>();
    int fires = 0;
    Ref<NSTimer> timer = NSTimer::scheduledTimerWithTimeInterval(0.01, true, [&](NSTimer* self) {
        // The run of 0.1 has room for about ten fires at this interval, so a count of exactly
        // three shows that invalidating from inside the callback takes effect at once.
        if (++fires == 3)
            self->invalidate();
    });
    Ref<NSTimer> targetTimer = NSTimer::scheduledTimerWithTimeInterval(0.01, target.get(), "tick:"_sel, nullptr, true);
    EXPECT_EQ(target->retainCount(), 2) << "a scheduled timer retains its target";
    runFor(0.1);
    EXPECT_EQ(fires, 3);
    EXPECT_FALSE(timer->isValid());
    // Invalidating, not destroying, the timer gives up the target: `targetTimer` is still held
    // here when the count drops back to 1.
    targetTimer->invalidate();
    EXPECT_EQ(target->retainCount(), 1);
    EXPECT_EQ(timer->retainCount(), 1) << "the loop let go of the invalidated timer";
}

TEST_F(Timer, TargetActionSendsTheTimerOrNothingByTheMethodsShape)
{
    auto target = make<TimerTarget>();
    auto info = NSString::create("info");
    Ref<NSTimer> withArgument = NSTimer::scheduledTimerWithTimeInterval(0.05, target.get(), "tick:"_sel, info.get(), false);
    // Both timers are due at 0.05 and share a target, so one run to 0.06 shows the two shapes side
    // by side: `tick:` receives its timer, the bare method receives nothing.
    Ref<NSTimer> bare = NSTimer::scheduledTimerWithTimeInterval(0.05, target.get(), "tickWithoutArgument"_sel, nullptr, false);
    runFor(0.06);
    ASSERT_EQ(target->ticks.size(), 1u);
    EXPECT_EQ(target->ticks[0], withArgument.get());
    EXPECT_EQ(target->userInfos[0], info.get());
    EXPECT_EQ(target->bareTicks, 1);
    EXPECT_FALSE(withArgument->isValid()) << "a one-shot timer ends after firing";
    EXPECT_EQ(withArgument->timeInterval(), 0.05);
}

TEST_F(Timer, FireRunsNowAndLeavesARepeatingScheduleAlone)
{
    int fires = 0;
    Ref<NSTimer> repeating = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [&](NSTimer*) { ++fires; });
    double firstDate = repeating->fireDate();
    repeating->fire();
    EXPECT_EQ(fires, 1);
    EXPECT_TRUE(repeating->isValid());
    // A fire by hand is an extra one, and the scheduled date does not move.
    EXPECT_EQ(repeating->fireDate(), firstDate);
    repeating->invalidate();
    repeating->fire();
    EXPECT_EQ(fires, 1) << "an invalid timer does nothing";

    Ref<NSTimer> once = NSTimer::scheduledTimerWithTimeInterval(0.1, false, [&](NSTimer*) { ++fires; });
    // Firing a one-shot timer by hand uses it up. The run then passes its date at 0.1 without a
    // second call, so the count goes from 1 to 2 only.
    once->fire();
    EXPECT_FALSE(once->isValid());
    runFor(0.2);
    EXPECT_EQ(fires, 2);
}

TEST_F(Timer, TimersFromOtherThreadsFireOnTheMainThread)
{
    std::vector<bool> onMain;
    Ref<NSTimer> cancelled;
    std::thread worker([&] {
        // The returned reference is dropped at once, so the loop's own reference has to keep this
        // timer alive until it fires.
        NSTimer::scheduledTimerWithTimeInterval(0.02, false, [&](NSTimer*) { onMain.push_back(NSThread::isMainThread()); });
        cancelled = NSTimer::scheduledTimerWithTimeInterval(0.02, false, [&](NSTimer*) { ADD_FAILURE() << "an invalidated timer fired"; });
        cancelled->invalidate();
    });
    // Joined before the loop runs, so the invalidation surely comes before the date and `onMain`
    // is never used by two threads at once.
    worker.join();
    runFor(0.05);
    EXPECT_EQ(onMain, std::vector<bool> { true });
}

TEST_F(Timer, AnUnscheduledTimerWaitsForAddTimer)
{
    int fires = 0;
    Ref<NSTimer> timer = NSTimer::timerWithTimeInterval(0.01, false, [&](NSTimer*) { ++fires; });
    runFor(0.05);
    EXPECT_EQ(fires, 0);
    // A timer that no loop has taken has no date yet, which it reports as NaN.
    EXPECT_TRUE(std::isnan(timer->fireDate()));
    // The common modes are meant to take in the default mode as well, so the second call names a
    // mode the timer is already in.
    NSRunLoop::currentRunLoop()->addTimer(timer.get(), NSRunLoopCommonModes);
    NSRunLoop::currentRunLoop()->addTimer(timer.get(), NSDefaultRunLoopMode);
    runFor(0.05);
    EXPECT_EQ(fires, 1) << "adding twice schedules once";
}

TEST_F(Timer, ARepeatingTimerWithoutIntervalStillLetsTheLoopEnd)
{
    int fires = 0;
    Ref<NSTimer> timer = NSTimer::scheduledTimerWithTimeInterval(0, true, [&](NSTimer*) { ++fires; });
    runFor(0.01);
    timer->invalidate();
    // An interval of zero is raised to 0.0001. Without a positive step each next date would equal
    // the current time, and the manual clock would never reach the end of the run. Here 0.01 /
    // 0.0001 gives about 100 fires, with one to spare for rounding.
    EXPECT_EQ(timer->timeInterval(), 0.0001);
    EXPECT_NEAR(fires, 100, 1);
}

}
