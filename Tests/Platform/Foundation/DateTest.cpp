/*
 * Checks dates and the calendar arithmetic under them. A date holds seconds as a double, counted
 * from the start of 2001 in UTC; the 1970 count differs from it by a fixed 978307200 seconds. The
 * helpers for text and fields work on whole milliseconds since 1970, so the tests look closely at
 * the step from double to integer and at instants before 1970.
 */
#include "NSDate.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Date, ReferenceDateIs2001InUTC)
{
    auto reference = NSDate::dateWithTimeIntervalSinceReferenceDate(0);
    // 31 years with 8 leap days are 11323 days, times 86400 seconds.
    EXPECT_EQ(reference->timeIntervalSince1970(), 978307200.0);
    EXPECT_EQ(reference->description(), "2001-01-01 00:00:00 +0000");
    EXPECT_EQ(NSDate::dateWithTimeIntervalSince1970(0)->timeIntervalSinceReferenceDate(), -978307200.0);
}

TEST(Date, DescriptionIsUTCWholeSeconds)
{
    struct Case {
        double since1970;
        const char* text;
    };
    // Seconds are rounded down, not to the nearest: .999 does not reach the next second, and half
    // a second before 1970 is still 23:59:59.
    const Case cases[] = {
        { 1797419155.0, "2026-12-16 11:05:55 +0000" },
        { 1797419155.999, "2026-12-16 11:05:55 +0000" },
        { 0, "1970-01-01 00:00:00 +0000" },
        { -0.5, "1969-12-31 23:59:59 +0000" },
        { 951782400, "2000-02-29 00:00:00 +0000" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSDate::dateWithTimeIntervalSince1970(c.since1970)->description(), c.text) << c.since1970;
    EXPECT_EQ(NSDate::distantFuture()->description(), "4001-01-01 00:00:00 +0000");
}

TEST(Date, NowIsWallClockTime)
{
    auto before = std::chrono::system_clock::now();
    auto now = NSDate::date();
    double expected = std::chrono::duration<double>(before.time_since_epoch()).count();
    // A second of tolerance covers the time that passes between the readings.
    EXPECT_NEAR(now->timeIntervalSince1970(), expected, 1.0);
    EXPECT_NEAR(now->timeIntervalSinceNow(), 0, 1.0);
    EXPECT_NEAR(NSDate::dateWithTimeIntervalSinceNow(60)->timeIntervalSinceDate(now.get()), 60, 1.0);
    EXPECT_NEAR(NSDate::currentTimeIntervalSinceReferenceDate(), now->timeIntervalSinceReferenceDate(), 1.0);
}

TEST(Date, ComparesAndPicksEarlierOrLater)
{
    auto early = NSDate::dateWithTimeIntervalSinceReferenceDate(10);
    auto late = NSDate::dateWithTimeIntervalSinceReferenceDate(20.5);
    auto sameAsEarly = NSDate::dateWithTimeIntervalSinceReferenceDate(10);
    EXPECT_EQ(early->compare(late.get()), NSOrderedAscending);
    EXPECT_EQ(late->compare(early.get()), NSOrderedDescending);
    EXPECT_EQ(early->compare(sameAsEarly.get()), NSOrderedSame);
    EXPECT_EQ(early->earlierDate(late.get()), early);
    EXPECT_EQ(late->earlierDate(early.get()), early);
    EXPECT_EQ(early->laterDate(late.get()), late);
    EXPECT_EQ(early->earlierDate(sameAsEarly.get()), early);
    // 10, 20.5 and 10.5 are exact in binary, so comparing for equality is sound here.
    EXPECT_EQ(late->timeIntervalSinceDate(early.get()), 10.5);
    EXPECT_EQ(early->dateByAddingTimeInterval(10.5)->compare(late.get()), NSOrderedSame);

    EXPECT_TRUE(early->isEqual(sameAsEarly.get()));
    EXPECT_EQ(early->hash(), sameAsEarly->hash());
    EXPECT_FALSE(early->isEqual(late.get()));
    // Null and objects of other types are unequal, not an error.
    EXPECT_FALSE(early->isEqual(nullptr));
    EXPECT_FALSE(early->isEqual("x"_ns.get()));
}

TEST(Date, MillisecondsSurviveBinaryFractions)
{
    // 0.123 and friends are stored a hair below the millisecond.
    for (long long milliseconds : { 1435673109123LL, 1435673109001LL, 1435673109999LL, -1LL, -999LL, 0LL, 253402300799999LL }) {
        // Most thousandths have no exact binary form, so cutting off the fraction could turn 123
        // ms into 122. The conversion must round to the nearest millisecond.
        double sinceReference = static_cast<double>(milliseconds - 978307200000LL) / 1000.0;
        EXPECT_EQ(objc::millisecondsSince1970(sinceReference), milliseconds);
    }
    // Casting a double to an integer that cannot hold it is undefined in C++, so these values need
    // handling of their own: zero for not-a-number, and a result of the right sign for the rest.
    EXPECT_EQ(objc::millisecondsSince1970(NAN), 0);
    EXPECT_GT(objc::millisecondsSince1970(INFINITY), 0);
    EXPECT_LT(objc::millisecondsSince1970(-1e300), 0);
}

TEST(Date, CivilFieldsRoundTrip)
{
    // The negative values are 23:59:59.999 on 30 December 1969 and the first day of year 1.
    for (long long milliseconds : { 0LL, -86400001LL, 951782400000LL, 1797419155123LL, -62135596800000LL }) {
        auto civil = objc::civilFromMilliseconds(milliseconds);
        EXPECT_EQ(objc::millisecondsFromCivil(civil), milliseconds);
    }
    auto leapDay = objc::civilFromMilliseconds(951782400000LL);
    EXPECT_EQ(leapDay.year, 2000);
    EXPECT_EQ(leapDay.month, 2);
    EXPECT_EQ(leapDay.day, 29);
    // Weekdays count from Sunday as 1.
    EXPECT_EQ(leapDay.weekday, 3); // Tuesday
    // Years divisible by 100 are leap years only if 400 divides them too.
    EXPECT_EQ(objc::daysInMonth(1900, 2), 28);
    EXPECT_EQ(objc::daysInMonth(2000, 2), 29);
    EXPECT_EQ(objc::daysInMonth(2024, 2), 29);
}
