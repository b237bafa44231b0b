/*
 * Checks the conversion of dates to text such as "2015-06-30 14:05:09.123" and back, in local time
 * and to the millisecond. The text names no zone, so writing and reading agree just as long as the
 * default zone stays the same; the fixture therefore pins it to Berlin around each test. Both
 * directions are checked alone and as a round trip, and the formatter behind the format is checked
 * for being shared and independent of user settings.
 */
#include "NSDate+NETDateTime.h"

#include "NSLog.h"
#include "NSTimeZone.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Runs a test in a fixed local zone and restores the machine's afterwards.
class NETDateTime : public testing::Test {
protected:
    void SetUp() override { NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneWithName("Europe/Berlin").get()); }
    void TearDown() override { NSTimeZone::setDefaultTimeZone(nullptr); }
};

// 2015-06-30 12:05:09.123 UTC is 14:05:09.123 in Berlin (summer time).
constexpr double kSample = 1435665909.123;

TEST_F(NETDateTime, WritesLocalTimeToTheMillisecond)
{
    EXPECT_EQ(bvNETStringFromDate(NSDate::dateWithTimeIntervalSince1970(kSample).get()), "2015-06-30 14:05:09.123");
}

TEST_F(NETDateTime, FollowsTheCurrentLocalZone)
{
    // Makes sure the shared formatter exists while Berlin is still the default. If it kept the
    // zone it was created in, the text below would say 14:05 instead of 12:05.
    bvNETDateFormatter();
    NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneWithName("UTC").get());
    EXPECT_EQ(bvNETStringFromDate(NSDate::dateWithTimeIntervalSince1970(kSample).get()), "2015-06-30 12:05:09.123");
}

TEST_F(NETDateTime, RoundTripsToTheMillisecond)
{
    // Includes edges: one millisecond after 1970, a fraction of .999 that could round up into the
    // next second, and a negative time. -86400.5 is 1969-12-30 23:59:59.5 UTC, so Berlin shows
    // 1969-12-31 00:59:59.500.
    const double samples[] = { kSample, 0.001, 1700000000.999, -86400.5, 4102444799.5 };
    for (double seconds : samples) {
        SCOPED_TRACE(seconds);
        auto date = NSDate::dateWithTimeIntervalSince1970(seconds);
        std::string text = bvNETStringFromDate(date.get());
        auto parsed = bvDateFromNETString(NSString::create(text).get());
        ASSERT_TRUE(parsed);
        // Half a millisecond allows for floating-point noise but not for a slip of one whole
        // millisecond.
        EXPECT_NEAR(parsed->timeIntervalSince1970(), seconds, 0.0005);
        // Writing the parsed date again catches a fraction that falls just short, such as .123
        // turning into .122.
        EXPECT_EQ(bvNETStringFromDate(parsed.get()), text);
    }
}

TEST_F(NETDateTime, UnreadableTextIsLoggedAndGivesNothing)
{
    struct Case {
        const char* text;
    } cases[] = { { "30/06/2015" }, { "2015-06-30" }, { "2015-06-30 14:05:09" }, { "2015-13-30 14:05:09.123" }, { "" } };
    // The cases cover a different layout, a missing time, missing milliseconds and a month 13.
    // Each has its own capture, so exactly one line per failure is required.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedLogCapture log;
        EXPECT_FALSE(bvDateFromNETString(NSString::create(c.text).get()));
        EXPECT_EQ(log.lines(), std::vector<std::string> { std::string("Could not parse RFC3339 date: \"") + c.text + "\" Possible invalid format." });
    }
    // Null is kept apart from unreadable text: it gives no date either, but without a log line.
    ScopedLogCapture log;
    EXPECT_FALSE(bvDateFromNETString(nullptr));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(NETDateTime, FormatterIsSharedGregorianAndLocaleIndependent)
{
    Ref<NSDateFormatter> seen[2];
    // Each thread writes its own slot, and the slots are read after both joins, so the comparison
    // itself has no race.
    std::thread first([&] { seen[0] = bvNETDateFormatter(); });
    std::thread second([&] { seen[1] = bvNETDateFormatter(); });
    first.join();
    second.join();
    ASSERT_TRUE(seen[0]);
    EXPECT_EQ(seen[0], seen[1]);
    // Under a user's Buddhist calendar, for example, 2015 would be written as 2558.
    EXPECT_EQ(seen[0]->calendar()->calendarIdentifier(), NSCalendarIdentifierGregorian);
    EXPECT_EQ(seen[0]->locale()->localeIdentifier(), "en_US_POSIX");
    EXPECT_EQ(seen[0]->dateFormat(), "yyyy'-'MM'-'dd' 'HH':'mm':'ss.SSS");
}

}
