/*
 * Checks the date value kind: its text follows the locale's short style, its parser accepts
 * nothing but nil, and its comparisons go by the instant. A nil date is a value in its own right
 * and has its own results in each of these. The last test looks at the archive itself, to hold the
 * stored form as well as the round trip.
 */
#include "BVDateValue.h"
#include "BVValueTestSupport.h"
#include "NSDateFormatter.h"

#include <gtest/gtest.h>

TEST(BVDateValue, TextIsTheShortDateAndTimeOfTheLocale)
{
    auto date = NSDate::dateWithTimeIntervalSince1970(1'500'000'000);
    auto value = BVValue::valueWithDate(date.get());
    // Worked out at run time, because the text depends on the locale and time zone of the machine.
    // The check for empty text keeps two empty strings from passing as equal.
    std::string expected = NSDateFormatter::localizedStringFromDate(date.get(), NSDateFormatterShortStyle, NSDateFormatterShortStyle);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(value->stringValue(), expected);
    EXPECT_EQ(value->jsonValue(), expected);
    EXPECT_EQ(value->dateValue()->timeIntervalSince1970(), 1'500'000'000);
    EXPECT_NE(value->dateValue(), date.get()) << "the value keeps a copy";

    auto none = BVValue::valueWithDate(nullptr);
    EXPECT_EQ(none->stringValue(), "(nil)");
    EXPECT_TRUE(none->jsonValue().is_null());
    EXPECT_FALSE(BVValue::tryWrapObject(BVDateValue::staticClass(), "2020-01-01"_ns.get()));
}

TEST(BVDateValue, OnlyNilParses)
{
    auto value = parsed(BVDateValue::staticClass(), "(nil)");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->dateValue(), nullptr);
    // Even a well-formed date is turned down with the same message. "(NIL)" shows that, unlike YES
    // and NO, the nil text must match in letter case.
    for (const char* text : { "", "2020-01-01", "1/1/20, 10:00 AM", "(NIL)" })
        EXPECT_EQ(parseFailure(BVDateValue::staticClass(), text), "Date value aren't supported.") << text;
}

TEST(BVDateValue, ComparisonsByInstant)
{
    auto at = [](double seconds) { return BVValue::valueWithDate(NSDate::dateWithTimeIntervalSinceReferenceDate(seconds).get()); };
    auto noon = at(100);
    auto none = BVValue::valueWithDate(nullptr);
    struct Case {
        BVValue* receiver;
        Ref<BVValue> other;
        // The last two tell how the other date lies relative to the receiver, not the reverse.
        bool equal, notEqual, later, earlier;
    };
    for (const Case& c : {
             // With the receiver at 100, another date at 200 makes "greater than" true and one at
             // 50 makes "less than" true. A nil other is neither. A nil receiver answers true to
             // both against a real date, but to neither against another nil.
             Case { noon.get(), at(100), true, false, false, false },
             Case { noon.get(), at(200), false, true, true, false },
             Case { noon.get(), at(50), false, true, false, true },
             Case { noon.get(), none, false, true, false, false },
             Case { none.get(), noon, false, true, true, true },
             Case { none.get(), BVValue::valueWithDate(nullptr), true, false, false, false },
         }) {
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsEqualTo), c.equal);
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsNotEqualTo), c.notEqual);
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsGreaterThan), c.later);
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsLessThan), c.earlier);
    }
}

TEST(BVDateValue, ArchiveAndCopy)
{
    // 12.25 has an exact binary form, so the equality cannot fail through rounding.
    for (const Ref<BVValue>& value : { BVValue::valueWithDate(NSDate::dateWithTimeIntervalSinceReferenceDate(12.25).get()), BVValue::valueWithDate(nullptr) }) {
        auto read = archivedAndRead(value.get());
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->compare(value.get(), BVComparisonTypeIsEqualTo));
        EXPECT_TRUE(value->copy()->compare(value.get(), BVComparisonTypeIsEqualTo));
    }
}

TEST(BVDateValue, ArchivesItsDateAsADateObject)
{
    auto value = BVValue::valueWithDate(NSDate::dateWithTimeIntervalSinceReferenceDate(12.25).get());
    auto data = NSMutableData::data();
    auto archiver = NSKeyedArchiver::initForWritingWithMutableData(data.get());
    // The value encodes itself straight into the archiver and not as a root object, which puts its
    // keys at the top level where the reader can ask for "value".
    value->encodeWithCoder(archiver.get());
    // The data is complete only after this call, so the reader must come later.
    archiver->finishEncoding();
    // NSDate is the only class allowed, so a date stored in some other form, such as text, would
    // not decode.
    auto reader = NSKeyedUnarchiver::initForReadingWithData(data.get(), { NSDate::staticClass() });
    ASSERT_TRUE(reader);
    auto date = reader->decodeObjectOfClass<NSDate>("value");
    ASSERT_TRUE(date) << (reader->error() ? reader->error()->description() : "");
    EXPECT_EQ(date->timeIntervalSinceReferenceDate(), 12.25);
}
