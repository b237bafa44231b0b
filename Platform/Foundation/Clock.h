#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// The one replaceable clock: every prescribed wait, every timer and every
// timed wait of the platform reads and waits through Clock::current(), so tests
// can install a ManualClock and check waits without spending them.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds on a monotonic scale (the real clock counts from boot).
    virtual double now() const = 0;
    // Lets `seconds` pass for the caller; zero, negative and NaN return at once.
    virtual void sleep(double seconds) = 0;

    // Called by a run loop that has nothing to do for `seconds`. A real clock
    // answers false and the loop blocks in its poll, where sources can still
    // wake it; a virtual clock moves its time on and answers true.
    virtual bool skip(double seconds);

    // Waits on `condition` until `ready()` or until now() reaches `deadline`
    // (clock seconds); answers ready(). A wait on the current clock also ends
    // when another clock is installed meanwhile, so a replaced clock (a test's,
    // about to be destroyed) is not read again.
    template<typename Ready>
    bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, double deadline, Ready ready);

    static Clock& current();
    // Null restores the real clock. The caller keeps the clock alive while it
    // is installed and while anything may still wait on it.
    static void setCurrent(Clock* clock);

    // Installs a clock for one scope, restoring the previous one afterwards.
    class Scope {
    public:
        explicit Scope(Clock& clock);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Clock* m_previous;
    };

protected:
    // How long one real wait inside waitUntil may last when `remaining` clock
    // seconds are left: all of it for the real clock; a short slice for a
    // virtual one, whose time moves without notifying anyone.
    virtual std::chrono::nanoseconds realWaitSlice(double remaining) const;
};

class RealClock final : public Clock {
public:
    double now() const override;
    void sleep(double seconds) override;
};

// Virtual time for tests: sleep() moves time on at once and records the wait;
// advance() and the run loop's skips move it without recording. Thread-safe.
class ManualClock final : public Clock {
public:
    // Starts away from zero, so a dispatch time built from now() is never the
    // DISPATCH_TIME_NOW marker.
    explicit ManualClock(double start = 1000.0);

    double now() const override;
    void sleep(double seconds) override;
    bool skip(double seconds) override;
    void advance(double seconds);

    // The waits requested through sleep(), in order.
    std::vector<double> sleeps() const;
    void clearSleeps();

protected:
    std::chrono::nanoseconds realWaitSlice(double remaining) const override;

private:
    mutable std::mutex m_mutex;
    double m_now;
    std::vector<double> m_sleeps;
};

template<typename Ready>
bool Clock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& condition, double deadline, Ready ready)
{
    bool wasCurrent = &current() == this;
    while (!ready()) {
        if (wasCurrent && &current() != this)
            return false;
        double remaining = deadline - now();
        if (!(remaining > 0))
            return ready();
        condition.wait_for(lock, realWaitSlice(remaining));
    }
    return true;
}
