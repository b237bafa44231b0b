/*
 * Computes absolute dispatch times in Clock nanoseconds, saturating at both ends.
 */
#include "Dispatch.h"

#include "Clock.h"

#include <cmath>

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t delta)
{
    if (when == DISPATCH_TIME_FOREVER)
        return DISPATCH_TIME_FOREVER;
    if (when == DISPATCH_TIME_NOW)
        when = static_cast<dispatch_time_t>(std::llround(Clock::current().now() * NSEC_PER_SEC));
    if (delta >= 0) {
        auto step = static_cast<dispatch_time_t>(delta);
        // Compares with the room left, so the sum cannot wrap.
        return step >= DISPATCH_TIME_FOREVER - when ? DISPATCH_TIME_FOREVER : when + step;
    }
    // Adding one before negating keeps INT64_MIN from overflowing; -5 gives 4, then 5.
    auto step = static_cast<dispatch_time_t>(-(delta + 1)) + 1;
    // Never below one nanosecond: zero would read as "now".
    return step >= when ? 1 : when - step;
}
