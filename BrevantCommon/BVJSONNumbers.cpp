/*
 * Turns doubles and JSON numbers into a long by checking the range before casting, since an
 * out-of-range cast from double is undefined.
 */
#include "BVJSONNumbers.h"

#include <climits>
#include <cmath>

long BVClampToLong(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double; LONG_MAX is not.
    if (value >= 9223372036854775808.0)
        return LONG_MAX;
    if (value <= -9223372036854775808.0)
        return LONG_MIN;
    // Only values strictly between the two ends get here, and the cast drops the fraction: -2.7
    // gives -2.
    return static_cast<long>(value);
}

long BVLongFromJSONNumber(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return value.get<long>();
    case nlohmann::json::value_t::number_unsigned: {
        auto number = value.get<unsigned long long>();
        return number > static_cast<unsigned long long>(LONG_MAX) ? LONG_MAX : static_cast<long>(number);
    }
    case nlohmann::json::value_t::number_float:
        return BVClampToLong(value.get<double>());
    default:
        return 0;
    }
}
