#pragma once

#include "NSObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class NSTimer;

inline constexpr const char* kCFRunLoopDefaultMode = "kCFRunLoopDefaultMode";
inline constexpr const char* NSDefaultRunLoopMode = kCFRunLoopDefaultMode;
inline constexpr const char* kCFRunLoopCommonModes = "kCFRunLoopCommonModes";
inline constexpr const char* NSRunLoopCommonModes = kCFRunLoopCommonModes;

enum CFRunLoopRunResult : int {
    kCFRunLoopRunFinished = 1,
    kCFRunLoopRunStopped = 2,
    kCFRunLoopRunTimedOut = 3,
    kCFRunLoopRunHandledSource = 4,
};

// The main run loop is GLib's default main context, iterated on the main
// thread; nested runs are nested context iterations. It carries two sources of
// its own: timers on Clock time, and the serial main queue. The main queue's
// source does not recurse, so a nested run inside a main-queue block serves
// timers and other sources but no further main-queue block; timers do recurse
// (a timer that is firing is not fired again inside itself).
//
// Any other thread's loop only sleeps: it has no sources, and timers scheduled
// from any thread go to the main loop.
//
// Terminated: after terminate() (the app is shutting down) the main loop runs
// no more. Every run returns kCFRunLoopRunFinished at once, queued main-queue
// blocks are dropped, new ones are refused, and threads waiting for a block in
// performAndWait are released with an exception instead of waiting forever.
class NSRunLoop : public NSObject {
    OBJC_CLASS(NSRunLoop, NSObject)
public:
    using CalloutID = uint64_t;

    static NSRunLoop* mainRunLoop();
    // The main loop on the main thread, a sleeping loop of the thread's own elsewhere.
    static NSRunLoop* currentRunLoop();

    bool isMain() const { return m_isMain; }

    // Runs in the default mode until stop() or terminate().
    void run();
    // Runs the loop in `mode` for `seconds` of Clock time, as CFRunLoopRunInMode:
    // one pass over what is ready, then waiting until the next timer or the end,
    // until the time is up. Zero, negative and NaN durations make that one pass
    // without waiting and return at once. A mode other than the default one
    // has nothing to run and finishes at once. The main loop runs on the main
    // thread only (NSInternalInconsistencyException elsewhere).
    CFRunLoopRunResult runMode(std::string_view mode, double seconds, bool returnAfterSourceHandled = false);
    // Makes the innermost run return kCFRunLoopRunStopped; with no run going,
    // the next run returns so at once. Any thread.
    void stop();
    void wakeUp();
    // The mode of the innermost run; empty while the loop is not running.
    std::string currentMode() const;
    std::vector<std::string> allModes() const;

    // Schedules the timer on the main loop (every loop's timers go there);
    // a timer already scheduled or invalidated is left alone.
    void addTimer(NSTimer* timer, std::string_view mode);

    // A raw timer on the main loop: `callout` runs on the main thread once Clock
    // time reaches `fireDate`; with an interval > 0 it repeats, each fire date
    // following the previous one (missed fires are skipped, not queued). Any
    // thread. Exceptions from callouts are logged (NSLog).
    CalloutID scheduleCallout(double fireDate, double interval, std::function<void()> callout);
    // Removes the callout (its function is released); unknown ids are ignored.
    void cancelCallout(CalloutID id);
    // The callout's next fire date in Clock time; NaN for an unknown id.
    double calloutFireDate(CalloutID id) const;
    size_t scheduledCalloutCount() const;

    // Appends a block to the serial main queue, from any thread. Answers false
    // (and drops the block) once the loop is terminated. Exceptions escaping a
    // block are logged (NSLog).
    bool enqueueMainQueueBlock(std::function<void()> block);
    size_t pendingMainQueueBlockCount() const;
    // Runs `block` on the main queue and waits for it, from a thread other than
    // the main thread (NSInternalInconsistencyException there: it would wait on
    // itself). An exception thrown by the block is rethrown here. When the loop
    // is terminated before the block runs, throws NSException
    // NSInternalInconsistencyException at once.
    void performAndWait(std::function<void()> block);

    void terminate();
    bool isTerminated() const;
    // Undoes terminate(), for a loop that starts again (and for tests).
    void reopen();

    explicit NSRunLoop(bool isMain = false);
    ~NSRunLoop() override;

private:
    CFRunLoopRunResult runSleeping(std::string_view mode, double seconds);

    bool m_isMain;
    struct SleepState;
    SleepState* m_sleep { nullptr };
};

using CFRunLoopRef = NSRunLoop*;
CFRunLoopRef CFRunLoopGetCurrent();
CFRunLoopRef CFRunLoopGetMain();
CFRunLoopRunResult CFRunLoopRunInMode(std::string_view mode, double seconds, bool returnAfterSourceHandled);
void CFRunLoopRun();
void CFRunLoopStop(CFRunLoopRef loop);
void CFRunLoopWakeUp(CFRunLoopRef loop);
std::vector<std::string> CFRunLoopCopyAllModes(CFRunLoopRef loop);
std::string CFRunLoopCopyCurrentMode(CFRunLoopRef loop);

namespace foundation {

// Logs the exception being handled through NSLog (stderr by default): for
// callouts and blocks whose exceptions have nowhere to go (the loop's C frames
// must not be unwound).
void logUncaughtException(std::string_view where) noexcept;

}
