/*
 * Holds the process-wide current clock and its real and manual implementations. Callers fetch it
 * through Clock::current(), which falls back to a lazily made real clock when none is installed.
 * ManualClock guards its time and its list of sleeps with one mutex.
 */
#include "Clock.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Never destroyed: threads may still read the clock while the process exits.
RealClock& realClock()
{
    static RealClock* clock = new RealClock;
    return *clock;
}

std::atomic<Clock*> s_current { nullptr };

constexpr double maximumRealWait = 24 * 3600.0;

std::chrono::nanoseconds toNanoseconds(double seconds)
{
    // Rounding up keeps a tiny positive wait from becoming zero and spinning. The cap, 86400
    // seconds or 8.64e13 nanoseconds, keeps the cast within range; waitUntil loops for longer
    // deadlines.
    return std::chrono::nanoseconds(static_cast<long long>(std::ceil(std::min(seconds, maximumRealWait) * 1e9)));
}

}

bool Clock::skip(double)
{
    return false;
}

std::chrono::nanoseconds Clock::realWaitSlice(double remaining) const
{
    return toNanoseconds(remaining);
}

Clock& Clock::current()
{
    // Acquire pairs with the release in setCurrent, so a thread that sees a new clock also sees it
    // fully constructed.
    Clock* clock = s_current.load(std::memory_order_acquire);
    return clock ? *clock : realClock();
}

void Clock::setCurrent(Clock* clock)
{
    s_current.store(clock, std::memory_order_release);
}

Clock::Scope::Scope(Clock& clock)
    : m_previous(s_current.load(std::memory_order_acquire))
{
    setCurrent(&clock);
}

Clock::Scope::~Scope()
{
    // Scopes must end in the reverse order of their creation, or an outdated clock is put back.
    setCurrent(m_previous);
}

double RealClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RealClock::sleep(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(toNanoseconds(seconds));
}

ManualClock::ManualClock(double start)
    : m_now(start)
{
}

double ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

void ManualClock::sleep(double seconds)
{
    std::lock_guard lock(m_mutex);
    m_sleeps.push_back(seconds);
    if (seconds > 0)
        m_now += seconds;
}

bool ManualClock::skip(double seconds)
{
    advance(seconds);
    return true;
}

void ManualClock::advance(double seconds)
{
    std::lock_guard lock(m_mutex);
    if (seconds > 0)
        m_now += seconds;
}

std::vector<double> ManualClock::sleeps() const
{
    std::lock_guard lock(m_mutex);
    return m_sleeps;
}

void ManualClock::clearSleeps()
{
    std::lock_guard lock(m_mutex);
    m_sleeps.clear();
}

std::chrono::nanoseconds ManualClock::realWaitSlice(double) const
{
    // advance() notifies no condition variable, so waiters wake each real millisecond to read the
    // time again.
    return std::chrono::milliseconds(1);
}
