#pragma once

#include "NSCoder.h"
#include "NSString.h"

#include <string>

using NSTimeInterval = double;
using CFTimeInterval = double;
using CFAbsoluteTime = double;

// Seconds from 1970-01-01 to the reference date 2001-01-01 (UTC).
inline constexpr NSTimeInterval NSTimeIntervalSince1970 = 978307200.0;

// Wall-clock now, in seconds since the reference date.
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

// An immutable point in time: seconds since the reference date, as a double,
// which keeps sub-microsecond precision for present-day dates. Archived as
// those seconds under "NS.time".
class NSDate : public NSObject, public NSCoding {
    OBJC_CLASS(NSDate, NSObject)
public:
    // Now.
    NSDate();
    explicit NSDate(NSTimeInterval sinceReferenceDate)
        : m_sinceReferenceDate(sinceReferenceDate)
    {
    }

    static Ref<NSDate> date() { return make<NSDate>(); }
    static Ref<NSDate> dateWithTimeIntervalSinceNow(NSTimeInterval seconds);
    static Ref<NSDate> dateWithTimeIntervalSince1970(NSTimeInterval seconds);
    static Ref<NSDate> dateWithTimeIntervalSinceReferenceDate(NSTimeInterval seconds) { return make<NSDate>(seconds); }
    static Ref<NSDate> dateWithTimeInterval(NSTimeInterval seconds, const NSDate* sinceDate);
    static Ref<NSDate> distantFuture();
    static Ref<NSDate> distantPast();
    // The class-side timeIntervalSinceReferenceDate: now, without making a date.
    static NSTimeInterval currentTimeIntervalSinceReferenceDate() { return CFAbsoluteTimeGetCurrent(); }

    NSTimeInterval timeIntervalSinceReferenceDate() const { return m_sinceReferenceDate; }
    NSTimeInterval timeIntervalSince1970() const { return m_sinceReferenceDate + NSTimeIntervalSince1970; }
    // A nil date counts as the reference date.
    NSTimeInterval timeIntervalSinceDate(const NSDate* other) const;
    NSTimeInterval timeIntervalSinceNow() const;
    Ref<NSDate> dateByAddingTimeInterval(NSTimeInterval seconds) const;

    NSComparisonResult compare(const NSDate* other) const;
    // The earlier (later) of the two; the receiver when they are equal or other is nil.
    Ref<NSDate> earlierDate(const NSDate* other) const;
    Ref<NSDate> laterDate(const NSDate* other) const;
    // A time that is not a number equals only another such, and sorts first,
    // as a number does: otherwise a date read that way would equal nothing,
    // itself included.
    bool isEqualToDate(const NSDate* other) const { return other && compare(other) == NSOrderedSame; }

    // "2026-12-16 11:05:55 +0000": always UTC, whole seconds.
    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    // Refuses a time that is not a finite number.
    bool initWithCoder(NSCoder* coder) override;

    static void describe(objc::ClassBuilder<NSDate>& builder);

private:
    NSTimeInterval m_sinceReferenceDate;
};

namespace objc {

// Proleptic Gregorian calendar arithmetic shared by the date formatter.
struct CivilTime {
    long long year { 1970 };
    int month { 1 }; // 1...12
    int day { 1 }; // 1...31
    int hour { 0 };
    int minute { 0 };
    int second { 0 };
    int millisecond { 0 };
    int weekday { 5 }; // 1 = Sunday ... 7 = Saturday
};

long long daysFromCivil(long long year, int month, int day);
int daysInMonth(long long year, int month);
// Milliseconds since 1970, rounded so that a date made from whole milliseconds
// gives them back despite binary fractions. Clamped to about 300,000 years.
long long millisecondsSince1970(NSTimeInterval sinceReferenceDate);
// Breaks local milliseconds since 1970 down into calendar fields.
CivilTime civilFromMilliseconds(long long milliseconds);
long long millisecondsFromCivil(const CivilTime& time);

}
