#pragma once

#include "NSDate.h"
#include "NSDateFormatter.h"

#include <string>

// The agent's local date text, "2015-06-30 14:05:09.123": year-month-day and
// 24-hour time with milliseconds, in the local time zone.

// The one formatter of the process, made at first use. Its calendar is the
// Gregorian one and its locale en_US_POSIX, so the text does not change with
// the device's calendar or region; it has no time zone of its own, so the
// current local zone applies.
Ref<NSDateFormatter> bvNETDateFormatter();
// Nil for nil text; text the formatter cannot read is logged and gives nil.
Ref<NSDate> bvDateFromNETString(const NSString* text);
std::string bvNETStringFromDate(const NSDate* date);
