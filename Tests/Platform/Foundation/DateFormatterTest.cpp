/*
 * Checks the date formatter in both directions: patterns to text, text to dates, styles, time
 * zones, and locale and calendar settings. Dates are handled as whole milliseconds since 1970,
 * which two helpers convert to and from the seconds since 2001 that the dates hold. The fixture
 * makes Berlin the default zone, so a formatter without a zone of its own shows local time that
 * differs from UTC. That default is shared by the whole process and is reset after each test.
 * Tables of cases drive the larger tests, and each case builds a new formatter.
 */
#include "NSDateFormatter.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The separators are quoted, so they are literal text and not pattern letters.
constexpr const char* kNETPattern = "yyyy'-'MM'-'dd' 'HH':'mm':'ss.SSS";

// Subtracts the milliseconds between 1970 and 2001 while still in integers, then divides:
// 1435673109123 becomes 457365909123 and then 457365909.123 seconds.
Ref<NSDate> dateAtMilliseconds(long long since1970)
{
    return NSDate::dateWithTimeIntervalSinceReferenceDate(static_cast<double>(since1970 - 978307200000LL) / 1000.0);
}

// The inverse of the helper above. The rounding in the conversion makes whole milliseconds come
// back exactly.
long long millisecondsOf(const NSDate* date)
{
    return objc::millisecondsSince1970(date->timeIntervalSinceReferenceDate());
}

// A null zone leaves the formatter on the default zone, which is Berlin in these tests.
Ref<NSDateFormatter> formatter(const char* pattern, NSTimeZone* zone = nullptr)
{
    auto formatter = make<NSDateFormatter>();
    formatter->setDateFormat(pattern);
    formatter->setTimeZone(zone);
    return formatter;
}

// 2015-06-30 14:05:09.123 UTC, a Tuesday.
constexpr long long kSummerMilliseconds = 1435673109123LL;

// Local time is Berlin here, so that local and UTC differ.
class DateFormatterTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_berlin = NSTimeZone::timeZoneWithName("Europe/Berlin");
        ASSERT_TRUE(m_berlin);
        m_utc = NSTimeZone::timeZoneWithName("UTC");
        NSTimeZone::setDefaultTimeZone(m_berlin.get());
    }
    // Without this, later tests in the same process would run in Berlin time, or in whatever zone
    // a test has set since.
    void TearDown() override { NSTimeZone::setDefaultTimeZone(nullptr); }

    Ref<NSTimeZone> m_berlin;
    Ref<NSTimeZone> m_utc;
};

}

TEST_F(DateFormatterTest, FormatsPatterns)
{
    struct Case {
        const char* pattern;
        // False passes no zone, so the expected text is Berlin time: two hours ahead of UTC in the
        // summer cases and one in the winter one.
        bool utc;
        long long milliseconds;
        const char* text;
    };
    // Midnight on 1 January 2015 tells the hour letters apart: hh gives 12, k gives 24 and K gives
    // 0. Fractions are cut or filled with zeros, never rounded: .123 is 1, 12 and 1230. One
    // millisecond before 1970 belongs to 1969, so the split into fields must round down and not
    // toward zero. Day 181 is 31 + 28 + 31 + 30 + 31 + 30.
    const Case cases[] = {
        { kNETPattern, true, kSummerMilliseconds, "2015-06-30 14:05:09.123" },
        { kNETPattern, false, kSummerMilliseconds, "2015-06-30 16:05:09.123" },
        { "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ", true, kSummerMilliseconds, "2015-06-30T14:05:09.123Z" },
        { "yyyy-MM-dd'T'HH:mm:ssZZZZZ", false, kSummerMilliseconds, "2015-06-30T16:05:09+02:00" },
        { "EEE, d MMM yyyy HH:mm:ss Z", true, kSummerMilliseconds, "Tue, 30 Jun 2015 14:05:09 +0000" },
        { "EEEE, MMMM d, y G", false, kSummerMilliseconds, "Tuesday, June 30, 2015 AD" },
        { "h:mm a", true, kSummerMilliseconds, "2:05 PM" },
        { "hh:mm a", true, 1420070400000LL, "12:00 AM" },
        { "H:m:s", true, 1420070400000LL + 3723000, "1:2:3" },
        { "k K", true, 1420070400000LL, "24 0" },
        { "M/d/yy", true, kSummerMilliseconds, "6/30/15" },
        { "D", true, kSummerMilliseconds, "181" },
        { "S SS SSSS", true, kSummerMilliseconds, "1 12 1230" },
        { "'o''clock' HH ''", true, kSummerMilliseconds, "o'clock 14 '" },
        { "'unterminated", true, kSummerMilliseconds, "unterminated" },
        { "ZZZZ z", false, 1420070400000LL, "GMT+01:00 CET" },
        { "xxx X", true, kSummerMilliseconds, "+00:00 Z" },
        { "yyyy.MM.dd # ~", true, -1, "1969.12.31 # ~" },
    };
    for (const auto& c : cases) {
        auto f = formatter(c.pattern, c.utc ? m_utc.get() : nullptr);
        EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(c.milliseconds).get()), c.text) << c.pattern;
    }
    // No date gives an empty text.
    EXPECT_EQ(formatter(kNETPattern)->stringFromDate(nullptr), "");
}

TEST_F(DateFormatterTest, RoundTripKeepsTheMillisecondInLocalTimeAndUTC)
{
    // The samples include fractions of .001 and .999, a leap day and an instant before 1970. None
    // lies in the hour that Berlin repeats in autumn, where one local text stands for two instants
    // and could not come back unchanged.
    const long long samples[] = { kSummerMilliseconds, 1435673109001LL, 1435673109999LL, 1420070400000LL, 1797419155789LL, 951825599999LL, -1LL, 4102444799500LL };
    for (bool utc : { false, true }) {
        auto f = formatter(kNETPattern, utc ? m_utc.get() : nullptr);
        for (long long milliseconds : samples) {
            std::string text = f->stringFromDate(dateAtMilliseconds(milliseconds).get());
            auto back = f->dateFromString(text);
            ASSERT_TRUE(back) << text;
            EXPECT_EQ(millisecondsOf(back.get()), milliseconds) << text << (utc ? " UTC" : " local");
            // Formatting the parsed date again also shows that nothing below the millisecond was
            // lost or added.
            EXPECT_EQ(f->stringFromDate(back.get()), text);
        }
    }
}

TEST_F(DateFormatterTest, ParsesWholeTextsOnly)
{
    struct Case {
        const char* pattern;
        const char* text;
        long long milliseconds; // UTC; -1 for nil
    };
    // Fields that a pattern lacks count as zero, or as 1 January 1970 for the date, so "at 14
    // o'clock" is 14 hours after the epoch. Expected values therefore drop 123 ms where the
    // pattern has no fraction, and 9123 ms where it has no seconds either. Numbers may be shorter
    // than their fields when separators divide them, but run-together fields need their full
    // width: "201506" is refused for yyyyMMdd.
    const Case cases[] = {
        { kNETPattern, "2015-06-30 14:05:09.123", kSummerMilliseconds },
        { kNETPattern, "2015-6-3 4:5:9.5", 1433304309500LL },
        { "yyyyMMddHHmmss", "20150630140509", kSummerMilliseconds - 123 },
        { "yyyy-MM-dd'T'HH:mm:ssZZZZZ", "2015-06-30T16:05:09+02:00", kSummerMilliseconds - 123 },
        { "yyyy-MM-dd'T'HH:mm:ssZZZZZ", "2015-06-30T14:05:09Z", kSummerMilliseconds - 123 },
        { "yyyy-MM-dd HH:mm:ss Z", "2015-06-30 14:05:09 +0000", kSummerMilliseconds - 123 },
        { "yyyy-MM-dd HH:mm:ss z", "2015-06-30 14:05:09 GMT", kSummerMilliseconds - 123 },
        { "yyyy-MM-dd HH:mm:ss z", "2015-06-30 15:05:09 GMT+1", kSummerMilliseconds - 123 },
        { "EEE, d MMM yyyy h:mm a", "tue, 30 JUN 2015 2:05 pm", kSummerMilliseconds - 9123 },
        { "d MMMM yyyy hh:mm a", "30 June 2015 12:05 AM", 1435622700000LL },
        { "'at' HH 'o''clock'", "at 14 o'clock", 14 * 3600000LL },
        { "yyyy-MM-dd", "2016-02-29", 1456704000000LL },
        // Failures: nothing partial, nothing out of range.
        { kNETPattern, "2015-06-30 14:05:09.123 ", -1 },
        { kNETPattern, " 2015-06-30 14:05:09.123", -1 },
        { kNETPattern, "2015-06-30 14:05:09", -1 },
        { kNETPattern, "2015/06/30 14:05:09.123", -1 },
        { kNETPattern, "2015-13-30 14:05:09.123", -1 },
        { kNETPattern, "2015-02-29 14:05:09.123", -1 },
        { kNETPattern, "2015-06-31 14:05:09.123", -1 },
        { kNETPattern, "2015-06-30 24:05:09.123", -1 },
        { kNETPattern, "2015-06-30 14:60:09.123", -1 },
        { kNETPattern, "2015-06-30 14:05:60.123", -1 },
        { kNETPattern, "2015-06-00 14:05:09.123", -1 },
        { kNETPattern, "2015-0x-30 14:05:09.123", -1 },
        { kNETPattern, "", -1 },
        { kNETPattern, "99999999999-01-01 00:00:00.000", -1 },
        { "yyyyMMdd", "201506", -1 },
        { "h:mm a", "13:05 PM", -1 },
        { "h:mm a", "1:05 XM", -1 },
        { "MMM d", "Foo 3", -1 },
        { "yyyy-MM-dd HH:mm Z", "2015-06-30 14:05 +25:00", -1 },
    };
    for (const auto& c : cases) {
        // No zone is set, so a text that names its own zone must override Berlin, and the others
        // fall back to it.
        auto f = formatter(c.pattern);
        Ref<NSDate> date;
        // A text that does not fit gives null and must not throw, not even for a year too large to
        // hold.
        EXPECT_NO_THROW(date = f->dateFromString(c.text));
        // No text that should parse lies before 1970, so a negative value is free to mean failure.
        if (c.milliseconds < 0) {
            EXPECT_FALSE(date) << c.pattern << " | " << c.text << " | " << (date ? date->description() : "");
        } else {
            // The table gives wall-clock times as if they were UTC. For patterns without Z or z,
            // Berlin's offset is taken off: 14:05:09.123 in June less 7200 seconds is 12:05:09.123
            // UTC.
            ASSERT_TRUE(date) << c.pattern << " | " << c.text;
            // Texts without a zone are Berlin time.
            EXPECT_EQ(millisecondsOf(date.get()), c.milliseconds + (std::string(c.pattern).find_first_of("Zz") == std::string::npos ? -m_berlin->offsetAtUTC(c.milliseconds) * 1000LL : 0))
                << c.pattern << " | " << c.text;
        }
    }
}

TEST_F(DateFormatterTest, TwoDigitYearsLandWithinEightyYearsBackAndTwentyAhead)
{
    auto f = formatter("yy", m_utc.get());
    // Read from today's date, so that the expectations move along with the years.
    long long currentYear = objc::civilFromMilliseconds(millisecondsOf(NSDate::date().get())).year;
    for (const char* text : { "00", "45", "99" }) {
        auto date = f->dateFromString(text);
        ASSERT_TRUE(date);
        long long year = objc::civilFromMilliseconds(millisecondsOf(date.get())).year;
        EXPECT_EQ(year % 100, std::stoi(text));
        // The window spans exactly 100 years, so each pair of digits has one answer. If the
        // current year were 2030 it would run from 1950 to 2049, putting 45 in 2045 and 99 in
        // 1999.
        EXPECT_GE(year, currentYear - 80);
        EXPECT_LT(year, currentYear + 20);
    }
    // Other counts read the year as written.
    auto full = formatter("yyyy", m_utc.get())->dateFromString("15");
    ASSERT_TRUE(full);
    EXPECT_EQ(objc::civilFromMilliseconds(millisecondsOf(full.get())).year, 15);
}

TEST_F(DateFormatterTest, ShortStylesOfTheCurrentLocale)
{
    auto f = make<NSDateFormatter>();
    f->setTimeZone(m_utc.get());
    f->setDateStyle(NSDateFormatterShortStyle);
    f->setTimeStyle(NSDateFormatterShortStyle);
    // The two styles are joined by a comma, which goes again when one of them is set to none.
    EXPECT_EQ(f->dateFormat(), "M/d/yy, h:mm a");
    EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()), "6/30/15, 2:05 PM");
    f->setTimeStyle(NSDateFormatterNoStyle);
    EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()), "6/30/15");
    // An explicit pattern takes the place of the styles set before.
    f->setDateFormat("yyyy");
    EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()), "2015");
    // The static form is given no zone, so it shows Berlin time and not the UTC of the formatter
    // above.
    EXPECT_EQ(NSDateFormatter::localizedStringFromDate(dateAtMilliseconds(kSummerMilliseconds).get(), NSDateFormatterNoStyle, NSDateFormatterShortStyle), "4:05 PM");
}

TEST_F(DateFormatterTest, WithoutAZoneOfItsOwnFollowsTheDefaultAtEachUse)
{
    auto f = formatter("HH:mm");
    EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()), "16:05");
    // Changed after the formatter was made: a zone copied at creation would still give 16:05 here.
    NSTimeZone::setDefaultTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(-3600).get());
    EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()), "13:05");
    EXPECT_EQ(f->timeZone()->name(), "GMT-0100");
    // 5400 seconds are an hour and a half, so 14:05 UTC shows as 15:35. From here on the default
    // no longer matters.
    f->setTimeZone(NSTimeZone::timeZoneForSecondsFromGMT(5400).get());
    EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()), "15:35");
}

TEST_F(DateFormatterTest, LocaleAndCalendarSettings)
{
    auto f = formatter("EEE MMM");
    EXPECT_EQ(f->locale()->localeIdentifier(), "en_US");
    f->setLocale(NSLocale::localeWithLocaleIdentifier("en_US_POSIX").get());
    EXPECT_EQ(f->locale()->localeIdentifier(), "en_US_POSIX");
    EXPECT_EQ(f->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()), "Tue Jun");
    // An unsupported calendar gives null, not a Gregorian one in its place.
    EXPECT_FALSE(NSCalendar::calendarWithIdentifier("buddhist"));
    auto gregorian = NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian);
    ASSERT_TRUE(gregorian);
    f->setCalendar(gregorian.get());
    EXPECT_EQ(f->calendar()->calendarIdentifier(), "gregorian");
}

TEST_F(DateFormatterTest, UsableFromAnotherThreadOneAtATime)
{
    Ref<NSDateFormatter> shared;
    // Made on one thread, used on a second and then on this one. Each join comes before the next
    // use, so no two threads hold the formatter at once; what is tested is that it is not tied to
    // its maker's thread.
    std::thread([&] { shared = formatter(kNETPattern, m_utc.get()); }).join();
    std::string text;
    std::thread([&] { text = shared->stringFromDate(dateAtMilliseconds(kSummerMilliseconds).get()); }).join();
    EXPECT_EQ(text, "2015-06-30 14:05:09.123");
    auto back = shared->dateFromString(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(millisecondsOf(back.get()), kSummerMilliseconds);
}
