/*
 * Runs an application's main event loop on GLib's default context and gives each other thread a
 * loop that just sleeps. The public class is a thin front: its timer, block and termination calls
 * go to one process-wide state object, whatever loop they are made on. That object keeps timed
 * callouts and a block queue under one mutex, and two GLib sources look at them on each context
 * iteration to decide how long to poll and what to dispatch. Posting from another thread changes
 * the state under the mutex first and then wakes the context. Callouts, blocks and their
 * destructors run with the mutex released, because they may call back in.
 */
#include "NSRunLoop.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSException.h"
#include "NSLog.h"
#include "NSThread.h"
#include "NSTimer.h"
#include "PostAndWait.h"

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>

OBJC_IMPLEMENT_CLASS(NSRunLoop)

namespace foundation {

// Rethrows the exception in flight to find its type, so it must be called from inside a catch
// handler: with no exception being handled, the bare throw would end the process.
void logUncaughtException(std::string_view where) noexcept
{
    std::string what = "an exception that is not a std::exception";
    try {
        throw;
    } catch (const NSException& exception) {
        what = exception.name() + ": " + exception.reason();
    } catch (const std::exception& exception) {
        what = exception.what();
    } catch (...) {
    }
    NSLog("*** Uncaught exception in %@: %@", where, what);
}

}

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Both names select the same single mode; the common-modes name is not tracked as a mode of its
// own.
bool isDefaultMode(std::string_view mode)
{
    return mode == kCFRunLoopDefaultMode || mode == kCFRunLoopCommonModes;
}

// The state of the main loop, shared by its two GLib sources. Timers and the
// queue are guarded by the mutex; the run bookkeeping belongs to the main
// thread. Never destroyed: other threads may post while the process exits.
class MainLoop {
public:
    MainLoop();

    static MainLoop& shared();

    CFRunLoopRunResult run(std::string_view mode, double seconds, bool returnAfterSourceHandled);
    void stop();
    void wakeUp() { g_main_context_wakeup(m_context); }
    std::string currentMode() const { return m_modes.empty() ? std::string() : m_modes.back(); }

    NSRunLoop::CalloutID scheduleCallout(double fireDate, double interval, std::function<void()> callout);
    void cancelCallout(NSRunLoop::CalloutID id);
    double calloutFireDate(NSRunLoop::CalloutID id) const;
    size_t calloutCount() const;
    double nextFireDate() const;
    void fireDueCallouts();

    bool enqueue(std::function<void()> block);
    size_t pendingBlockCount() const;
    bool hasPendingBlocks() const;
    void drainQueue();

    void terminate();
    bool isTerminated() const;
    void reopen();

    // For the timer source's poll time-out: the end of the innermost run.
    double innermostDeadline() const { return m_innermostDeadline; }

private:
    // A callout's entry stays in m_callouts while its function runs, with `firing` set and no
    // entry in m_schedule. The function is held by shared pointer so that a callout cancelled in
    // the middle of its own call lives until that call returns.
    struct Callout {
        double fireDate;
        double interval;
        std::shared_ptr<std::function<void()>> function;
        bool firing { false };
    };

    bool iterate(bool mayBlock);

    GMainContext* m_context;
    mutable std::mutex m_mutex;
    std::map<NSRunLoop::CalloutID, Callout> m_callouts;
    // Ordered by fire date, then by id, so begin() is the next to fire and equal dates fire in the
    // order they were scheduled. Must change together with m_callouts, under the same lock: the
    // firing loop looks each id up with at(), which throws if the entry is gone.
    std::set<std::pair<double, NSRunLoop::CalloutID>> m_schedule;
    NSRunLoop::CalloutID m_lastCalloutID { 0 };
    std::deque<std::function<void()>> m_queue;
    bool m_terminated { false };
    // Atomic because any thread may set it; a run consumes it with exchange, so one request ends
    // one run and the enclosing runs go on.
    std::atomic<bool> m_stopRequested { false };

    // Main thread only.
    double m_innermostDeadline { infinity };
    std::vector<std::string> m_modes;
    uint64_t m_queueDispatches { 0 };
    bool m_calloutsDispatched { false };

    friend gboolean timerDispatch(GSource*, GSourceFunc, gpointer);
    friend gboolean queueDispatch(GSource*, GSourceFunc, gpointer);
};

// Turns a span of Clock seconds into GLib's poll time-out, where -1 means no limit. Rounding up
// matters: 0.4 ms left becomes 1, while 0 would make the loop spin until the date came. A date
// already past gives 0, and very long waits are cut to INT_MAX ms, after which the loop simply
// computes the wait again.
int pollTimeout(double from, double until)
{
    if (std::isinf(until))
        return -1;
    double milliseconds = std::ceil((until - from) * 1000);
    return static_cast<int>(std::clamp(milliseconds, 0.0, static_cast<double>(INT_MAX)));
}

// GLib calls this before polling. TRUE means ready without waiting; otherwise the time-out limits
// the poll to the next fire date or the end of the innermost run, whichever is sooner.
gboolean timerPrepare(GSource*, gint* timeout)
{
    MainLoop& loop = MainLoop::shared();
    double now = Clock::current().now();
    double next = loop.nextFireDate();
    if (next <= now) {
        *timeout = 0;
        return TRUE;
    }
    *timeout = pollTimeout(now, std::min(next, loop.innermostDeadline()));
    return FALSE;
}

// Called after the poll; reads the schedule and the clock anew, since either may have changed
// while the loop waited.
gboolean timerCheck(GSource*)
{
    return MainLoop::shared().nextFireDate() <= Clock::current().now();
}

gboolean timerDispatch(GSource*, GSourceFunc, gpointer)
{
    MainLoop& loop = MainLoop::shared();
    loop.m_calloutsDispatched = true;
    loop.fireDueCallouts();
    return G_SOURCE_CONTINUE;
}

// Sets no time limit of its own, as a new block arrives with a wake-up that ends the poll.
gboolean queuePrepare(GSource*, gint* timeout)
{
    *timeout = -1;
    return MainLoop::shared().hasPendingBlocks();
}

gboolean queueCheck(GSource*)
{
    return MainLoop::shared().hasPendingBlocks();
}

gboolean queueDispatch(GSource*, GSourceFunc, gpointer)
{
    MainLoop& loop = MainLoop::shared();
    ++loop.m_queueDispatches;
    // A timer that came due before a block was posted fires first, whatever
    // this iteration's checks saw: the clock may have moved between them.
    if (loop.nextFireDate() <= Clock::current().now())
        loop.fireDueCallouts();
    loop.drainQueue();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs s_timerFuncs = { timerPrepare, timerCheck, timerDispatch, nullptr, nullptr, nullptr };
GSourceFuncs s_queueFuncs = { queuePrepare, queueCheck, queueDispatch, nullptr, nullptr, nullptr };

// The first call attaches the sources to the context; later calls return the same object.
MainLoop& MainLoop::shared()
{
    static MainLoop* loop = new MainLoop;
    return *loop;
}

MainLoop::MainLoop()
    : m_context(g_main_context_default())
{
    GSource* timers = g_source_new(&s_timerFuncs, sizeof(GSource));
    g_source_set_name(timers, "NSRunLoop timers");
    // Without this GLib would hold the source back during its own dispatch, and a nested run
    // started from a timer would fire no other timers. The queue source below leaves it unset,
    // which keeps main-queue blocks serial.
    g_source_set_can_recurse(timers, TRUE);
    g_source_attach(timers, m_context);
    // The context holds its own reference once the source is attached, so dropping this one does
    // not destroy it.
    g_source_unref(timers);

    GSource* queue = g_source_new(&s_queueFuncs, sizeof(GSource));
    g_source_set_name(queue, "main queue");
    g_source_attach(queue, m_context);
    g_source_unref(queue);
}

bool MainLoop::iterate(bool mayBlock)
{
    uint64_t dispatchesBefore = m_queueDispatches;
    m_calloutsDispatched = false;
    bool dispatched = g_main_context_iteration(m_context, mayBlock);
    // Timers are not sources: only the queue or a foreign source counts as handled.
    return m_queueDispatches != dispatchesBefore || (dispatched && !m_calloutsDispatched);
}

// Each turn makes one context pass, then tests for termination, stop, handled source and time-out
// in that order; a stop requested during the last pass is thus reported as stopped, not as timed
// out.
CFRunLoopRunResult MainLoop::run(std::string_view mode, double seconds, bool returnAfterSourceHandled)
{
    if (!NSThread::isMainThread())
        NSException::raise(NSInternalInconsistencyException, "the main run loop runs on the main thread only");
    if (!isDefaultMode(mode) || isTerminated())
        return kCFRunLoopRunFinished;
    // A stop requested before the run began ends it here, before anything is dispatched.
    if (m_stopRequested.exchange(false))
        return kCFRunLoopRunStopped;

    Clock& clock = Clock::current();
    // The comparison is false for NaN as well, so NaN, like zero and negative durations, makes the
    // deadline now.
    double deadline = clock.now() + (seconds > 0 ? seconds : 0);
    // A nested run puts its own deadline in place of the outer one, so the poll wakes for the run
    // that is actually waiting.
    double outerDeadline = std::exchange(m_innermostDeadline, deadline);
    m_modes.emplace_back(kCFRunLoopDefaultMode);
    // Puts back the outer deadline and mode on every way out of the run, including an exception.
    struct Restore {
        MainLoop& loop;
        double deadline;
        ~Restore()
        {
            loop.m_innermostDeadline = deadline;
            loop.m_modes.pop_back();
        }
    } restore { *this, outerDeadline };

    // The first pass does not wait, so whatever is ready is served even when the duration is zero.
    bool mayBlock = false;
    for (;;) {
        bool handled = iterate(mayBlock);
        if (isTerminated())
            return kCFRunLoopRunFinished;
        if (m_stopRequested.exchange(false))
            return kCFRunLoopRunStopped;
        if (returnAfterSourceHandled && handled)
            return kCFRunLoopRunHandledSource;
        double now = clock.now();
        if (now >= deadline)
            return kCFRunLoopRunTimedOut;
        double until = std::min(nextFireDate(), deadline);
        // Waits in the next pass only if nothing is due yet and the clock did not skip the span
        // itself; when skip() answers true, the next pass polls without blocking and reads the
        // clock again.
        mayBlock = until > now && !clock.skip(until - now);
    }
}

void MainLoop::stop()
{
    // The flag is set before the wake-up so that the woken loop finds it. If the loop is between
    // its test of the flag and the poll, GLib remembers the wake-up and the poll returns at once.
    m_stopRequested = true;
    wakeUp();
}

// Ids count up from 1, so 0 is not handed out. A zero, negative or NaN interval is stored as 0,
// which means fire once.
NSRunLoop::CalloutID MainLoop::scheduleCallout(double fireDate, double interval, std::function<void()> callout)
{
    // NaN compares false with everything and would break the ordering of m_schedule, so it is
    // taken as now.
    if (std::isnan(fireDate))
        fireDate = Clock::current().now();
    NSRunLoop::CalloutID id;
    {
        std::lock_guard lock(m_mutex);
        id = ++m_lastCalloutID;
        m_callouts.emplace(id, Callout { fireDate, interval > 0 ? interval : 0, std::make_shared<std::function<void()>>(std::move(callout)) });
        m_schedule.emplace(fireDate, id);
    }
    // The loop may be polling with a time-out worked out before this callout existed; waking it
    // makes it compute a new one.
    wakeUp();
    return id;
}

void MainLoop::cancelCallout(NSRunLoop::CalloutID id)
{
    // Declared before the lock, so released after it: what the callout holds
    // may schedule or cancel callouts in its destructors.
    std::shared_ptr<std::function<void()>> released;
    std::lock_guard lock(m_mutex);
    auto it = m_callouts.find(id);
    if (it == m_callouts.end())
        return;
    // A firing callout was taken out of the schedule already. Erasing its map entry is enough to
    // stop a repeat, because the firing loop looks the id up again after the call.
    if (!it->second.firing)
        m_schedule.erase({ it->second.fireDate, id });
    released = std::move(it->second.function);
    m_callouts.erase(it);
}

double MainLoop::calloutFireDate(NSRunLoop::CalloutID id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_callouts.find(id);
    return it == m_callouts.end() ? std::numeric_limits<double>::quiet_NaN() : it->second.fireDate;
}

size_t MainLoop::calloutCount() const
{
    std::lock_guard lock(m_mutex);
    return m_callouts.size();
}

double MainLoop::nextFireDate() const
{
    std::lock_guard lock(m_mutex);
    // With nothing scheduled the answer is infinity, which compares as never due and becomes an
    // unlimited poll.
    return m_schedule.empty() ? infinity : m_schedule.begin()->first;
}

// Takes due callouts one at a time, earliest first, and reads the schedule afresh each time, so a
// callout may schedule or cancel others, or itself, while this loop is under way.
void MainLoop::fireDueCallouts()
{
    Clock& clock = Clock::current();
    // Only what is due now: callouts slower than their interval cannot starve the loop.
    double now = clock.now();
    for (;;) {
        std::shared_ptr<std::function<void()>> function;
        NSRunLoop::CalloutID id;
        double fireDate;
        {
            std::lock_guard lock(m_mutex);
            if (m_schedule.empty() || m_schedule.begin()->first > now)
                return;
            std::tie(fireDate, id) = *m_schedule.begin();
            // Removed before the call, so a nested run inside the callout cannot fire it a second
            // time.
            m_schedule.erase(m_schedule.begin());
            Callout& callout = m_callouts.at(id);
            callout.firing = true;
            function = callout.function;
        }
        // An exception must stop here: above this frame are GLib's C frames. The callout is then
        // treated as if it had returned, and a repeating one stays scheduled.
        try {
            (*function)();
        } catch (...) {
            foundation::logUncaughtException("a run-loop timer");
        }
        // `function`, declared before the lock, releases a finished callout after it.
        std::lock_guard lock(m_mutex);
        // Looked up again because the callout may have cancelled itself, and references from
        // before the unlocked call may be stale.
        auto it = m_callouts.find(id);
        if (it == m_callouts.end())
            continue;
        Callout& callout = it->second;
        if (callout.interval > 0) {
            double after = clock.now();
            double next = fireDate + callout.interval;
            // Skips missed dates but keeps to the original grid. Due at 10 with interval 2 and
            // finished at 15.5: 12 has passed, floor(5.5 / 2) + 1 is 3, so the next date is 16.
            // Finished at 11, it would be plain 12.
            if (next <= after)
                next = fireDate + callout.interval * (std::floor((after - fireDate) / callout.interval) + 1);
            callout.fireDate = next;
            callout.firing = false;
            m_schedule.emplace(next, id);
        } else {
            m_callouts.erase(it);
        }
    }
}

bool MainLoop::enqueue(std::function<void()> block)
{
    {
        std::lock_guard lock(m_mutex);
        // Tested under the lock that terminate() takes, so a block is either queued before
        // termination and dropped there, or refused here; none can slip in afterwards.
        if (m_terminated)
            return false;
        m_queue.push_back(std::move(block));
    }
    wakeUp();
    return true;
}

size_t MainLoop::pendingBlockCount() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

bool MainLoop::hasPendingBlocks() const
{
    return pendingBlockCount() != 0;
}

void MainLoop::drainQueue()
{
    // Blocks queued by these blocks wait for the next dispatch, so timers and
    // other sources get their turn in between.
    size_t budget = pendingBlockCount();
    while (budget--) {
        std::function<void()> block;
        {
            std::lock_guard lock(m_mutex);
            // The queue can run out before the budget does when one of the blocks, or another
            // thread, calls terminate().
            if (m_queue.empty())
                return;
            block = std::move(m_queue.front());
            m_queue.pop_front();
        }
        try {
            block();
        } catch (...) {
            foundation::logUncaughtException("a main-queue block");
        }
    }
}

void MainLoop::terminate()
{
    // The blocks are swapped out and destroyed after the lock is released, since destroying what
    // they captured may call back into the loop, and the mutex is not recursive. Scheduled
    // callouts are left in place.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_terminated = true;
        dropped.swap(m_queue);
    }
    dropped.clear();
    wakeUp();
}

bool MainLoop::isTerminated() const
{
    std::lock_guard lock(m_mutex);
    return m_terminated;
}

// Lets runs and posts through again; blocks dropped by terminate() do not come back.
void MainLoop::reopen()
{
    std::lock_guard lock(m_mutex);
    m_terminated = false;
}

void raiseTerminated()
{
    NSException::raise(NSInternalInconsistencyException, "the main run loop has terminated");
}

}

// What a sleeping loop shares with the threads that stop it or ask for its mode; the mutex guards
// both fields. The main loop has none, so m_sleep is null there and each use must follow a test of
// m_isMain.
struct NSRunLoop::SleepState {
    std::mutex mutex;
    std::condition_variable condition;
    bool stopRequested { false };
    int depth { 0 };
};

NSRunLoop::NSRunLoop(bool isMain)
    : m_isMain(isMain)
{
    if (!m_isMain)
        m_sleep = new SleepState;
}

NSRunLoop::~NSRunLoop()
{
    delete m_sleep;
}

// Deliberately leaked, so the pointer stays valid until the process ends. Touching the shared
// state first makes sure the sources are attached before anyone runs the loop.
NSRunLoop* NSRunLoop::mainRunLoop()
{
    static NSRunLoop* loop = [] {
        MainLoop::shared();
        return make<NSRunLoop>(true).leak();
    }();
    return loop;
}

NSRunLoop* NSRunLoop::currentRunLoop()
{
    if (NSThread::isMainThread())
        return mainRunLoop();
    // Created on the thread's first call, and this reference goes when the thread ends, so a plain
    // pointer handed to another thread must not be used past that point without a reference of its
    // own.
    static thread_local Ref<NSRunLoop> loop = make<NSRunLoop>(false);
    return loop.get();
}

// Time-outs just start another round; only a stop or a finish ends it. The duration is above the
// 1.0e9 limit in runSleeping(), which sends a sleeping loop to the wait for stop().
void NSRunLoop::run()
{
    CFRunLoopRunResult result;
    do
        result = runMode(kCFRunLoopDefaultMode, 1.0e10);
    while (result != kCFRunLoopRunStopped && result != kCFRunLoopRunFinished);
}

CFRunLoopRunResult NSRunLoop::runMode(std::string_view mode, double seconds, bool returnAfterSourceHandled)
{
    if (m_isMain)
        return MainLoop::shared().run(mode, seconds, returnAfterSourceHandled);
    return runSleeping(mode, seconds);
}

CFRunLoopRunResult NSRunLoop::runSleeping(std::string_view mode, double seconds)
{
    if (!isDefaultMode(mode))
        return kCFRunLoopRunFinished;
    {
        std::unique_lock lock(m_sleep->mutex);
        // Takes a request left from before this run, so it ends this run and not the one after as
        // well.
        if (std::exchange(m_sleep->stopRequested, false))
            return kCFRunLoopRunStopped;
        if (seconds >= 1.0e9) {
            // run(): nothing will ever fire here, so wait for stop() alone.
            ++m_sleep->depth;
            // The wait gives up the mutex while asleep, which lets stop() and currentMode() in;
            // the predicate guards against spurious wake-ups.
            m_sleep->condition.wait(lock, [&] { return m_sleep->stopRequested; });
            --m_sleep->depth;
            m_sleep->stopRequested = false;
            return kCFRunLoopRunStopped;
        }
    }
    // Reached with the mutex released, so other threads calling into this loop are not held up for
    // the length of the sleep.
    Clock::current().sleep(seconds);
    return kCFRunLoopRunTimedOut;
}

void NSRunLoop::stop()
{
    if (m_isMain) {
        MainLoop::shared().stop();
        return;
    }
    std::lock_guard lock(m_sleep->mutex);
    // Set under the mutex so the sleeper cannot test the flag, miss the change and then sleep
    // through the notification.
    m_sleep->stopRequested = true;
    m_sleep->condition.notify_all();
}

void NSRunLoop::wakeUp()
{
    if (m_isMain)
        MainLoop::shared().wakeUp();
}

std::string NSRunLoop::currentMode() const
{
    // The main loop's mode stack is unguarded and belongs to the main thread, so other threads get
    // an empty string instead of a racy read.
    if (m_isMain)
        return NSThread::isMainThread() ? MainLoop::shared().currentMode() : std::string();
    std::lock_guard lock(m_sleep->mutex);
    return m_sleep->depth ? kCFRunLoopDefaultMode : std::string();
}

std::vector<std::string> NSRunLoop::allModes() const
{
    return { kCFRunLoopDefaultMode };
}

// The mode is ignored and a null timer does nothing.
void NSRunLoop::addTimer(NSTimer* timer, std::string_view)
{
    if (timer)
        timer->schedule();
}

NSRunLoop::CalloutID NSRunLoop::scheduleCallout(double fireDate, double interval, std::function<void()> callout)
{
    return MainLoop::shared().scheduleCallout(fireDate, interval, std::move(callout));
}

void NSRunLoop::cancelCallout(CalloutID id)
{
    MainLoop::shared().cancelCallout(id);
}

double NSRunLoop::calloutFireDate(CalloutID id) const
{
    return MainLoop::shared().calloutFireDate(id);
}

size_t NSRunLoop::scheduledCalloutCount() const
{
    return MainLoop::shared().calloutCount();
}

bool NSRunLoop::enqueueMainQueueBlock(std::function<void()> block)
{
    return MainLoop::shared().enqueue(std::move(block));
}

size_t NSRunLoop::pendingMainQueueBlockCount() const
{
    return MainLoop::shared().pendingBlockCount();
}

// Both failures end in the same exception: the queue refused the block because the loop had
// already terminated, or the wait ended without the block having run.
void NSRunLoop::performAndWait(std::function<void()> block)
{
    if (NSThread::isMainThread())
        NSException::raise(NSInternalInconsistencyException, "waiting on the main queue from the main thread would never end");
    foundation::PostAndWait call(std::move(block));
    if (!MainLoop::shared().enqueue(call.postable()))
        raiseTerminated();
    if (!call.wait())
        raiseTerminated();
}

void NSRunLoop::terminate()
{
    MainLoop::shared().terminate();
}

bool NSRunLoop::isTerminated() const
{
    return MainLoop::shared().isTerminated();
}

void NSRunLoop::reopen()
{
    MainLoop::shared().reopen();
}

CFRunLoopRef CFRunLoopGetCurrent()
{
    return NSRunLoop::currentRunLoop();
}

CFRunLoopRef CFRunLoopGetMain()
{
    return NSRunLoop::mainRunLoop();
}

CFRunLoopRunResult CFRunLoopRunInMode(std::string_view mode, double seconds, bool returnAfterSourceHandled)
{
    return NSRunLoop::currentRunLoop()->runMode(mode, seconds, returnAfterSourceHandled);
}

void CFRunLoopRun()
{
    NSRunLoop::currentRunLoop()->run();
}

// A null loop is ignored here and in the wake-up call; the two copy functions answer empty for it.
void CFRunLoopStop(CFRunLoopRef loop)
{
    if (loop)
        loop->stop();
}

void CFRunLoopWakeUp(CFRunLoopRef loop)
{
    if (loop)
        loop->wakeUp();
}

std::vector<std::string> CFRunLoopCopyAllModes(CFRunLoopRef loop)
{
    return loop ? loop->allModes() : std::vector<std::string>();
}

std::string CFRunLoopCopyCurrentMode(CFRunLoopRef loop)
{
    return loop ? loop->currentMode() : std::string();
}
