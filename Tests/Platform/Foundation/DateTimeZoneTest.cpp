/*
 * Checks time zones: named ones, fixed offsets, conversion from wall-clock time to UTC, and the
 * default zone. Berlin serves as the zone with summer time, so its offset depends on the date
 * asked about. Lookups that cannot be met give null. The default zone is shared by the whole
 * process, and the test that changes it ends by setting it back.
 */
#include "NSTimeZone.h"

#include <gtest/gtest.h>

namespace {

Ref<NSDate> dateAt(double since1970)
{
    return NSDate::dateWithTimeIntervalSince1970(since1970);
}

constexpr double kWinter = 1420070400; // 2015-01-01 00:00 UTC
constexpr double kSummer = 1435673109; // 2015-06-30 14:05:09 UTC

}

TEST(DateTimeZone, NamedZones)
{
    auto utc = NSTimeZone::timeZoneWithName("UTC");
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->name(), "UTC");
    EXPECT_EQ(utc->secondsFromGMTForDate(dateAt(kSummer).get()), 0);

    auto berlin = NSTimeZone::timeZoneWithName("Europe/Berlin");
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->name(), "Europe/Berlin");
    EXPECT_EQ(berlin->secondsFromGMTForDate(dateAt(kWinter).get()), 3600);
    EXPECT_EQ(berlin->secondsFromGMTForDate(dateAt(kSummer).get()), 7200);
    EXPECT_EQ(berlin->abbreviationForDate(dateAt(kWinter).get()), "CET");
    EXPECT_TRUE(berlin->isEqual(NSTimeZone::timeZoneWithName("Europe/Berlin").get()));
    EXPECT_FALSE(berlin->isEqual(utc.get()));
}

TEST(DateTimeZone, UnknownOrUnsafeNamesGiveNil)
{
    // The last name would lead to an existing zone file if followed as a path, so names are judged
    // by their form and not just by whether a file is found.
    for (const char* name : { "", "Mars/Olympus_Mons", "../../../etc/passwd", "/etc/localtime", "Europe/Berlin\n", "Europe/../Europe/Berlin" })
        EXPECT_FALSE(NSTimeZone::timeZoneWithName(name)) << name;
}

TEST(DateTimeZone, FixedOffsets)
{
    struct Case {
        NSInteger seconds;
        const char* name;
        const char* abbreviation;
    };
    // Names have hours and minutes in two digits each, while abbreviations drop the leading zero
    // and empty minutes: -5400 seconds are GMT-0130 and GMT-1:30.
    const Case cases[] = {
        { 0, "GMT", "GMT" },
        { 3600, "GMT+0100", "GMT+1" },
        { -5400, "GMT-0130", "GMT-1:30" },
        { 18 * 3600, "GMT+1800", "GMT+18" },
    };
    for (const auto& c : cases) {
        auto zone = NSTimeZone::timeZoneForSecondsFromGMT(c.seconds);
        ASSERT_TRUE(zone) << c.seconds;
        EXPECT_EQ(zone->name(), c.name);
        EXPECT_EQ(zone->abbreviation(), c.abbreviation);
        EXPECT_EQ(zone->secondsFromGMT(), c.seconds);
    }
    // Eighteen hours is the limit: 64800 seconds pass in the table, 64801 do not.
    EXPECT_FALSE(NSTimeZone::timeZoneForSecondsFromGMT(18 * 3600 + 1));
    EXPECT_FALSE(NSTimeZone::timeZoneForSecondsFromGMT(-19 * 3600));
}

TEST(DateTimeZone, WallClockTimesAcrossTransitions)
{
    auto berlin = NSTimeZone::timeZoneWithName("Europe/Berlin");
    ASSERT_TRUE(berlin);
    struct Case {
        const char* what;
        // The wall-clock reading counted as though it were UTC, so it is ahead of the true instant
        // by the zone's offset.
        long long localSince1970;
        long long utcSince1970;
    };
    const Case cases[] = {
        { "winter", 1420070400LL + 3600, 1420070400LL },
        { "summer", 1435673109LL + 7200, 1435673109LL },
        // 2026-03-29 02:30 does not exist: counted with the winter offset (03:30 summer time).
        { "skipped", 1774747800LL + 3600, 1774747800LL },
        // 2026-10-25 02:30 happens twice: the first, summer-time one.
        { "repeated", 1792888200LL + 7200, 1792888200LL },
    };
    // The table is in seconds, the conversion in milliseconds. For the repeated 02:30 the expected
    // instant is 00:30 UTC; the second one would be 01:30 UTC.
    for (const auto& c : cases)
        EXPECT_EQ(berlin->utcFromLocal(c.localSince1970 * 1000), c.utcSince1970 * 1000) << c.what;
}

TEST(DateTimeZone, DefaultZoneIsSettableAndLocalFollowsIt)
{
    // Fetched before the default changes, so the checks below show that it looks the default up at
    // each use.
    auto local = NSTimeZone::localTimeZone();
    auto tokyo = NSTimeZone::timeZoneWithName("Asia/Tokyo");
    ASSERT_TRUE(tokyo);
    NSTimeZone::setDefaultTimeZone(tokyo.get());
    EXPECT_EQ(NSTimeZone::defaultTimeZone(), tokyo);
    EXPECT_EQ(local->name(), "Asia/Tokyo");
    EXPECT_EQ(local->secondsFromGMT(), 9 * 3600);
    EXPECT_TRUE(local->isEqual(tokyo.get()));

    // The following zone cannot become the default: it would follow itself.
    NSTimeZone::setDefaultTimeZone(local.get());
    // The attempt does not keep Tokyo either: the default falls back to the system zone.
    EXPECT_EQ(NSTimeZone::defaultTimeZone(), NSTimeZone::systemTimeZone());

    // Null removes the override, and later tests in this process start from the system zone again.
    NSTimeZone::setDefaultTimeZone(nullptr);
    EXPECT_EQ(NSTimeZone::defaultTimeZone(), NSTimeZone::systemTimeZone());
    EXPECT_EQ(local->name(), NSTimeZone::systemTimeZone()->name());
}
