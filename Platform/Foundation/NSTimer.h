#pragma once

#include "NSRunLoop.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// A timer on the main run loop, in Clock time. While scheduled, the loop
// retains the timer and the timer retains its target; invalidate() releases
// both. A repeating timer's fire dates follow each other by the interval from
// the first one, however late a fire runs (missed fires are skipped).
class NSTimer : public NSObject {
    OBJC_CLASS(NSTimer, NSObject)
public:
    using Block = std::function<void(NSTimer*)>;

    // The selector is sent through msgSend with the timer ("v@:@"), or with no
    // argument when the target's method takes none ("v@:").
    static Ref<NSTimer> scheduledTimerWithTimeInterval(double interval, NSObject* target, SEL selector, NSObject* userInfo, bool repeats);
    static Ref<NSTimer> scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
    // Not scheduled yet: see NSRunLoop::addTimer.
    static Ref<NSTimer> timerWithTimeInterval(double interval, NSObject* target, SEL selector, NSObject* userInfo, bool repeats);
    static Ref<NSTimer> timerWithTimeInterval(double interval, bool repeats, Block block);

    NSTimer(double interval, Ref<NSObject> target, SEL selector, Ref<NSObject> userInfo, bool repeats, Block block);
    ~NSTimer() override;

    // Any thread. Safe inside the timer's own callback.
    void invalidate();
    bool isValid() const { return m_valid; }
    // Runs the callback now, leaving the schedule alone; a non-repeating timer
    // is invalidated afterwards. Does nothing once invalid.
    void fire();
    NSObject* userInfo() const { return m_userInfo.get(); }
    double timeInterval() const { return m_interval; }
    bool repeats() const { return m_repeats; }
    // Clock time of the next fire; NaN when not scheduled.
    double fireDate() const;

private:
    friend class NSRunLoop;
    void schedule();
    void timerFired();

    const double m_interval;
    const bool m_repeats;
    const SEL m_selector;
    const Ref<NSObject> m_userInfo;
    std::atomic<bool> m_valid { true };

    mutable std::mutex m_mutex;
    Ref<NSObject> m_target;
    std::shared_ptr<Block> m_block;
    NSRunLoop::CalloutID m_callout { 0 };
};
