#pragma once

// Every limit a test puts on real time is a hang detector: it ends a test
// that would otherwise never end, and it never fails a sound build on a slow
// or busy machine. Limits are written for the optimised build with room for
// a machine at half the speed of two quiet cores; a build whose code runs
// slower (the sanitizer tree) grows all of them by one factor, which the
// build sets (BV_TEST_TIME_SCALE, in Tests/CMakeLists.txt).

#include <chrono>
#include <functional>
#include <thread>

#ifndef BV_TEST_TIME_SCALE
#define BV_TEST_TIME_SCALE 1
#endif

namespace bv_test {

inline constexpr double kTimeScale = BV_TEST_TIME_SCALE;

// `limit` as this build's hang detector.
template <class Rep, class Period>
std::chrono::milliseconds hangLimit(std::chrono::duration<Rep, Period> limit)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double, std::milli>(limit) * kTimeScale);
}

inline double hangLimitSeconds(double seconds)
{
    return seconds * kTimeScale;
}

// A hang detector's deadline, from now.
class Deadline {
public:
    template <class Rep, class Period>
    explicit Deadline(std::chrono::duration<Rep, Period> limit)
        : m_end(std::chrono::steady_clock::now() + hangLimit(limit))
    {
    }
    explicit Deadline(double seconds)
        : Deadline(std::chrono::duration<double>(seconds))
    {
    }

    bool passed() const { return std::chrono::steady_clock::now() >= m_end; }
    std::chrono::steady_clock::time_point end() const { return m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

// Polls `done` every `step` until it holds or the hang detector of `seconds`
// fires; answers whether it held.
inline bool pollUntil(double seconds, const std::function<bool()>& done, std::chrono::milliseconds step = std::chrono::milliseconds(20))
{
    Deadline deadline(seconds);
    while (!done()) {
        if (deadline.passed())
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

}
