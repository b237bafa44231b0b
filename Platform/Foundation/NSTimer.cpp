/*
 * Calls a target's selector or a block after an interval, once or repeatedly, through a callout on
 * the main run loop. schedule() registers the callout, whose lambda holds a reference to the
 * timer; a firing goes through timerFired(), and invalidate() lets go of the target and block and
 * cancels the callout. m_mutex guards the target, the block and the callout id, and is released
 * before the callback runs, so the callback may call back into the timer.
 */
#include "NSTimer.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSDelayedPerform.h"

#include <cmath>
#include <limits>

OBJC_IMPLEMENT_CLASS(NSTimer)

namespace {

// As the platform does: intervals not above zero become a tenth of a millisecond.
double sanitizedInterval(double interval)
{
    // NaN also ends up as 0.0001, because a comparison with NaN is false.
    return interval > 0 ? interval : 0.0001;
}

}

// The block is kept in a shared_ptr so that timerFired() can hold on to it without copying its
// captures. An empty function becomes a null pointer, which timerFired() takes to mean a selector
// timer.
NSTimer::NSTimer(double interval, Ref<NSObject> target, SEL selector, Ref<NSObject> userInfo, bool repeats, Block block)
    : m_interval(sanitizedInterval(interval))
    , m_repeats(repeats)
    , m_selector(selector)
    , m_userInfo(std::move(userInfo))
    , m_target(std::move(target))
    , m_block(block ? std::make_shared<Block>(std::move(block)) : nullptr)
{
}

NSTimer::~NSTimer() = default;

Ref<NSTimer> NSTimer::timerWithTimeInterval(double interval, NSObject* target, SEL selector, NSObject* userInfo, bool repeats)
{
    return make<NSTimer>(interval, Ref<NSObject>(target), selector, Ref<NSObject>(userInfo), repeats, nullptr);
}

Ref<NSTimer> NSTimer::timerWithTimeInterval(double interval, bool repeats, Block block)
{
    return make<NSTimer>(interval, nullptr, nullptr, nullptr, repeats, std::move(block));
}

Ref<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, NSObject* target, SEL selector, NSObject* userInfo, bool repeats)
{
    Ref<NSTimer> timer = timerWithTimeInterval(interval, target, selector, userInfo, repeats);
    timer->schedule();
    return timer;
}

Ref<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block)
{
    Ref<NSTimer> timer = timerWithTimeInterval(interval, repeats, std::move(block));
    timer->schedule();
    return timer;
}

void NSTimer::schedule()
{
    std::lock_guard lock(m_mutex);
    // A nonzero m_callout means already scheduled, so a second call does not add a second callout.
    if (!m_valid || m_callout)
        return;
    double fireDate = Clock::current().now() + m_interval;
    m_callout = NSRunLoop::mainRunLoop()->scheduleCallout(fireDate, m_repeats ? m_interval : 0, [timer = Ref<NSTimer>(this)] {
        timer->timerFired();
        if (!timer->m_repeats)
            timer->invalidate();
    });
}

void NSTimer::invalidate()
{
    // Cancelling the callout may release the lambda's reference, which can be the last one to this
    // timer.
    KeepAlive protect(this);
    // Declared before the lock, so they are released after it.
    Ref<NSObject> target;
    std::shared_ptr<Block> block;
    NSRunLoop::CalloutID callout;
    {
        std::lock_guard lock(m_mutex);
        // The exchange lets one caller through to do the teardown; repeated or concurrent calls
        // return here.
        if (!m_valid.exchange(false))
            return;
        target = std::move(m_target);
        block = std::move(m_block);
        callout = std::exchange(m_callout, 0);
    }
    if (callout)
        NSRunLoop::mainRunLoop()->cancelCallout(callout);
}

void NSTimer::fire()
{
    if (!m_valid)
        return;
    KeepAlive protect(this);
    timerFired();
    if (!m_repeats)
        invalidate();
}

double NSTimer::fireDate() const
{
    std::lock_guard lock(m_mutex);
    return m_callout ? NSRunLoop::mainRunLoop()->calloutFireDate(m_callout) : std::numeric_limits<double>::quiet_NaN();
}

void NSTimer::timerFired()
{
    // Held for the call: the callback may invalidate the timer, which drops them.
    Ref<NSObject> target;
    std::shared_ptr<Block> block;
    {
        std::lock_guard lock(m_mutex);
        // Another thread may have invalidated the timer since this firing began. Once past this
        // test the callback runs, even if invalidate() comes in meanwhile.
        if (!m_valid)
            return;
        target = m_target;
        block = m_block;
    }
    if (block)
        (*block)(this);
    else if (target)
        performSelector(target.get(), m_selector, this);
}
