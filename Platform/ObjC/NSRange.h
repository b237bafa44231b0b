/*
 * A span of unsigned positions, given as a start and a length, with helpers to test and print it.
 */
#pragma once

#include "NSString.h"
#include "TypeEncoding.h"

#include <string>

struct NSRange {
    NSUInteger location { 0 };
    NSUInteger length { 0 };
    bool operator==(const NSRange&) const = default;
};

OBJC_STRUCT_NAMED(NSRange, "_NSRange", &NSRange::location, &NSRange::length)

inline NSRange NSMakeRange(NSUInteger location, NSUInteger length) { return { location, length }; }
/* The end is exclusive: {2, 3} gives 5. The unsigned sum wraps if it overflows. */
inline NSUInteger NSMaxRange(NSRange range) { return range.location + range.length; }
/* Subtracting instead of adding avoids overflow: 5 in {3, 4} tests 2 < 4. */
inline bool NSLocationInRange(NSUInteger location, NSRange range) { return location >= range.location && location - range.location < range.length; }
inline bool NSEqualRanges(NSRange a, NSRange b) { return a == b; }
inline std::string NSStringFromRange(NSRange range)
{
    return "{" + std::to_string(range.location) + ", " + std::to_string(range.length) + "}";
}
