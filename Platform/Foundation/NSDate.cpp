/*
 * Keeps a point in time as one double, the seconds since 2001-01-01 UTC, and does its arithmetic,
 * ordering, hashing and archiving on that number. The helpers at the end turn the double into
 * whole milliseconds since 1970 and those into calendar fields, and back again; description() and
 * the date formatter both go through them. Milliseconds are the common unit there, so calendar
 * work is done in exact integers. compare() and hash() must agree on which dates are equal, so a
 * change to one needs a matching change to the other.
 */
#include "NSDate.h"

#include "ClassBuilder.h"

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

OBJC_IMPLEMENT_CLASS(NSDate)

CFAbsoluteTime CFAbsoluteTimeGetCurrent()
{
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // duration<double> keeps the fraction of a second, which a cast to whole seconds would drop.
    // The system clock can be set back, so a later call may return a smaller value.
    return std::chrono::duration<double>(sinceEpoch).count() - NSTimeIntervalSince1970;
}

NSDate::NSDate()
    : m_sinceReferenceDate(CFAbsoluteTimeGetCurrent())
{
}

Ref<NSDate> NSDate::dateWithTimeIntervalSinceNow(NSTimeInterval seconds)
{
    return make<NSDate>(CFAbsoluteTimeGetCurrent() + seconds);
}

Ref<NSDate> NSDate::dateWithTimeIntervalSince1970(NSTimeInterval seconds)
{
    return make<NSDate>(seconds - NSTimeIntervalSince1970);
}

Ref<NSDate> NSDate::dateWithTimeInterval(NSTimeInterval seconds, const NSDate* sinceDate)
{
    // A null sinceDate counts as the reference date, so the result is then just the given seconds.
    return make<NSDate>((sinceDate ? sinceDate->m_sinceReferenceDate : 0) + seconds);
}

// The platform's values: 4001-01-01 and 0001-01-01 (UTC).
Ref<NSDate> NSDate::distantFuture()
{
    // 2,000 Gregorian years are 5 × 146,097 = 730,485 days, times 86,400 seconds.
    return make<NSDate>(63113904000.0);
}

Ref<NSDate> NSDate::distantPast()
{
    // This is 730,487 days, two more than in distantFuture(), so description(), which counts in
    // the proleptic Gregorian calendar, prints it as 0000-12-30.
    return make<NSDate>(-63114076800.0);
}

NSTimeInterval NSDate::timeIntervalSinceDate(const NSDate* other) const
{
    return m_sinceReferenceDate - (other ? other->m_sinceReferenceDate : 0);
}

NSTimeInterval NSDate::timeIntervalSinceNow() const
{
    return m_sinceReferenceDate - CFAbsoluteTimeGetCurrent();
}

Ref<NSDate> NSDate::dateByAddingTimeInterval(NSTimeInterval seconds) const
{
    return make<NSDate>(m_sinceReferenceDate + seconds);
}

NSComparisonResult NSDate::compare(const NSDate* other) const
{
    double theirs = other ? other->m_sinceReferenceDate : 0;
    // Both < and > are false when a side is not a number, so without this branch such a date would
    // come out equal to every other date.
    if (std::isnan(m_sinceReferenceDate) || std::isnan(theirs))
        return std::isnan(m_sinceReferenceDate) == std::isnan(theirs) ? NSOrderedSame : std::isnan(m_sinceReferenceDate) ? NSOrderedAscending : NSOrderedDescending;
    if (m_sinceReferenceDate < theirs)
        return NSOrderedAscending;
    if (m_sinceReferenceDate > theirs)
        return NSOrderedDescending;
    return NSOrderedSame;
}

Ref<NSDate> NSDate::earlierDate(const NSDate* other) const
{
    // The result is one of the two existing objects, not a copy. Ref holds a non-const pointer,
    // hence the cast.
    auto* self = const_cast<NSDate*>(this);
    if (!other || other->m_sinceReferenceDate >= m_sinceReferenceDate)
        return Ref<NSDate>(self);
    return Ref<NSDate>(const_cast<NSDate*>(other));
}

Ref<NSDate> NSDate::laterDate(const NSDate* other) const
{
    auto* self = const_cast<NSDate*>(this);
    if (!other || other->m_sinceReferenceDate <= m_sinceReferenceDate)
        return Ref<NSDate>(self);
    return Ref<NSDate>(const_cast<NSDate*>(other));
}

std::string NSDate::description() const
{
    // One millisecond before 1970 is -1: the division gives 0 and the negative remainder takes off
    // 1, so the second is -1 and prints as 1969-12-31 23:59:59.
    long long milliseconds = objc::millisecondsSince1970(m_sinceReferenceDate);
    // Whole seconds, rounded down even before 1970.
    long long seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
    objc::CivilTime time = objc::civilFromMilliseconds(seconds * 1000);
    return objc::format("%04lld-%02d-%02d %02d:%02d:%02d +0000", time.year, time.month, time.day, time.hour, time.minute, time.second);
}

bool NSDate::isEqual(const NSObject* other) const
{
    auto* date = objc_cast<NSDate>(const_cast<NSObject*>(other));
    return date && isEqualToDate(date);
}

size_t NSDate::hash() const
{
    // Equal dates hash alike: every not-a-number, and both zeros.
    double seconds = std::isnan(m_sinceReferenceDate) ? std::numeric_limits<double>::quiet_NaN() : m_sinceReferenceDate + 0.0;
    // The bits are hashed, not the value, so they must be made uniform first: -0.0 + 0.0 is +0.0,
    // and not-a-number values, which can differ in their bits, become a single one.
    return objc::keyedHash(objc::HashKind::Date, std::bit_cast<uint64_t>(seconds));
}

void NSDate::encodeWithCoder(NSCoder* coder) const
{
    // initWithCoder() reads this same key, and archives already written depend on it.
    coder->encodeDouble(m_sinceReferenceDate, "NS.time");
}

bool NSDate::initWithCoder(NSCoder* coder)
{
    double seconds = coder->decodeDoubleForKey("NS.time");
    // Checked before the value is looked at, so the coder's own failure is kept rather than
    // replaced by the one below. The member is set only after both checks.
    if (coder->hasFailed())
        return false;
    if (!std::isfinite(seconds)) {
        coder->failWithReason("NSDate: the time is not a finite number of seconds.");
        return false;
    }
    m_sinceReferenceDate = seconds;
    return true;
}

void NSDate::describe(objc::ClassBuilder<NSDate>& builder)
{
    builder.adopts<NSCoding>();
    builder.getter<&NSDate::timeIntervalSinceReferenceDate>("timeIntervalSinceReferenceDate");
    builder.getter<&NSDate::timeIntervalSince1970>("timeIntervalSince1970");
}

namespace objc {

namespace {

constexpr long long floorDiv(long long a, long long b)
{
    // C++ division rounds towards zero, which would put times before 1970 on the wrong day. Here
    // -1 / 86,400,000 gives -1, leaving 86,399,999 ms within the day: 23:59:59.999 on 1969-12-31.
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// About 300,000 years either way; dates beyond are clamped, not wrapped.
constexpr long long kMillisecondLimit = 10'000'000'000'000'000LL;

}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long year, int month, int day)
{
    // Years are counted from March, so the leap day falls at the end of a year and the month
    // lengths before it follow one formula: March starts at day 0, April at (153 + 2) / 5 = 31.
    year -= month <= 2;
    long long era = floorDiv(year, 400);
    long long yearOfEra = year - era * 400;
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era is 400 years or 146,097 days; 719,468 is the number of days from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + dayOfEra - 719468;
}

int daysInMonth(long long year, int month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Also keeps the index below within the table.
    if (month < 1 || month > 12)
        return 0;
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

long long millisecondsSince1970(NSTimeInterval sinceReferenceDate)
{
    double milliseconds = (sinceReferenceDate + NSTimeIntervalSince1970) * 1000.0;
    if (std::isnan(milliseconds))
        return 0;
    // Up to a microsecond short of the next millisecond still counts as it:
    // 0.123 s is stored a hair below 123 ms.
    milliseconds = std::floor(milliseconds + 1e-3);
    // Clamping comes before the cast, because converting an infinite or too large double to an
    // integer is undefined.
    if (milliseconds > static_cast<double>(kMillisecondLimit))
        return kMillisecondLimit;
    if (milliseconds < -static_cast<double>(kMillisecondLimit))
        return -kMillisecondLimit;
    return static_cast<long long>(milliseconds);
}

CivilTime civilFromMilliseconds(long long milliseconds)
{
    CivilTime time;
    long long days = floorDiv(milliseconds, 86'400'000);
    long long inDay = milliseconds - days * 86'400'000;
    time.millisecond = static_cast<int>(inDay % 1000);
    time.second = static_cast<int>(inDay / 1000 % 60);
    time.minute = static_cast<int>(inDay / 60'000 % 60);
    time.hour = static_cast<int>(inDay / 3'600'000);
    // 1970-01-01 was a Thursday (5).
    time.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;

    long long z = days + 719468;
    // Undoes daysFromCivil(). For 2000-02-29, z is 730,484, which gives era 4 and dayOfEra
    // 146,096, the last day of the era.
    long long era = floorDiv(z, 146097);
    long long dayOfEra = z - era * 146097;
    // The corrections take out leap days before dividing by 365. For day 146,096 that is (146,096
    // - 100 + 4 - 1) / 365 = 399; without the last term it would reach 400, a year outside the
    // era.
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long monthIndex = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February belong to the March-based year before, so they get one added back.
    time.year = yearOfEra + era * 400 + (time.month <= 2);
    return time;
}

long long millisecondsFromCivil(const CivilTime& time)
{
    // The fields are not range-checked here and weekday is ignored; callers must pass a valid
    // date.
    long long days = daysFromCivil(time.year, time.month, time.day);
    return ((days * 24 + time.hour) * 60 + time.minute) * 60'000LL + time.second * 1000LL + time.millisecond;
}

}
