#pragma once

#include <nlohmann/json.hpp>

// Numbers that come from outside (frames, JSON, archives) reach a `long`
// only through these: a value beyond the range is clamped to its end, NaN is
// 0 and a fraction is cut towards zero, so no conversion is undefined.
long BVClampToLong(double value);
// A JSON number as a `long` (clamped as above); anything else is 0.
long BVLongFromJSONNumber(const nlohmann::json& value);
