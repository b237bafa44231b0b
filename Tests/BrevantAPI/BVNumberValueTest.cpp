/*
 * Checks how a number value appears as text and JSON, how it is parsed from text and compared, and
 * whether it survives archiving and copying. Values come from the typed constructors of BVValue or
 * from makeValue, which takes an object or null and can yield a value that holds no number, shown
 * as "(nil)". The tables send each row through the same checks.
 */
#include "BVNumberValue.h"
#include "BVValueTestSupport.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

TEST(BVNumberValue, TextJSONAndFloatingPoint)
{
    struct Case {
        Ref<BVValue> value;
        const char* text;
        nlohmann::json json;
        bool floatingPoint;
    };
    // 2.5 is exact in single precision, so the float and double rows share one text. The largest
    // unsigned 64-bit number would change if it passed through a signed integer or a double. The
    // string "3" is not converted: the value then holds no number.
    for (const Case& c : {
             Case { BVValue::valueWithInteger(3), "3", 3, false },
             Case { BVValue::valueWithInteger(-42), "-42", -42, false },
             Case { BVValue::valueWithDouble(2.5), "2.5", 2.5, true },
             Case { BVValue::valueWithFloat(2.5f), "2.5", 2.5, true },
             Case { BVValue::makeValue(BVNumberValue::staticClass(), NSNumber::numberWithBool(true).get()), "1", true, false },
             Case { BVValue::makeValue(BVNumberValue::staticClass(), NSNumber::numberWith(18446744073709551615ULL).get()), "18446744073709551615", 18446744073709551615ULL, false },
             // JSON cannot carry these: null, so one property cannot sink a reply.
             Case { BVValue::valueWithDouble(std::numeric_limits<double>::quiet_NaN()), "nan", nullptr, true },
             Case { BVValue::valueWithDouble(std::numeric_limits<double>::infinity()), "inf", nullptr, true },
             Case { BVValue::makeValue(BVNumberValue::staticClass(), "3"_ns.get()), "(nil)", nullptr, false },
         }) {
        EXPECT_EQ(c.value->stringValue(), c.text);
        // nlohmann::json never treats a boolean as equal to a number, so the row for true checks
        // that JSON keeps the boolean although its text is "1".
        EXPECT_EQ(c.value->jsonValue(), c.json) << c.text;
        // Needed beside the JSON check, which compares numbers by value and would accept 3.0 for
        // 3.
        EXPECT_EQ(objc_cast<BVNumberValue>(c.value)->isFloatingPoint(), c.floatingPoint) << c.text;
    }
}

TEST(BVNumberValue, Parsing)
{
    Class* cls = BVNumberValue::staticClass();
    // The result column holds either the text of the parsed value or the failure message,
    // depending on whether the input is accepted.
    struct Case {
        const char* text;
        const char* result;
    };
    for (const Case& c : {
             Case { "12", "12" },
             Case { "-0.25", "-0.25" },
             Case { "1,000", "1000" },
             Case { " 7 ", "7" },
             Case { "(nil)", "(nil)" },
             Case { "abc", "Value must be a real number." },
             Case { "12abc", "Value must be a real number." },
             Case { "", "Value must be a real number." },
             Case { "(NIL)", "Value must be a real number." },
         }) {
        // An empty failure means the text was accepted. Thousands separators and outer spaces are
        // dropped, so "1,000" gives 1000 and " 7 " gives 7, but "12abc" is refused as a whole and
        // not read as 12. The "(nil)" form is case-sensitive.
        std::string failure = parseFailure(cls, c.text);
        if (failure.empty())
            EXPECT_EQ(parsed(cls, c.text)->stringValue(), c.result) << c.text;
        else
            EXPECT_EQ(failure, c.result) << c.text;
    }
    // Parsing "(nil)" succeeds with a value that holds no number, so JSON gets null and not the
    // text.
    EXPECT_EQ(parsed(cls, "(nil)")->jsonValue(), nullptr);
}

TEST(BVNumberValue, ComparisonsWithAndWithoutNumbers)
{
    auto three = BVValue::valueWithInteger(3);
    auto none = BVValue::makeValue(BVNumberValue::staticClass(), nullptr);
    struct Case {
        // A plain pointer is enough here because three and none outlive the table; other must hold
        // a reference, since most rows create their value in place.
        BVValue* receiver;
        Ref<BVValue> other;
        bool equal, notEqual, greater, less;
    };
    // The orderings ask about the argument, not the receiver: three compared with 5 is true for
    // greater-than because 5 is the greater one. A missing number is not symmetrical: three
    // against none is false for both orderings, none against three is true for both.
    for (const Case& c : {
             Case { three.get(), BVValue::valueWithDouble(3.0), true, false, false, false },
             Case { three.get(), BVValue::valueWithInteger(5), false, true, true, false },
             Case { three.get(), BVValue::valueWithFloat(2.5f), false, true, false, true },
             Case { three.get(), none, false, true, false, false },
             Case { none.get(), three, false, true, true, true },
             Case { none.get(), BVValue::makeValue(BVNumberValue::staticClass(), nullptr), true, false, false, false },
         }) {
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsEqualTo), c.equal) << c.receiver->stringValue() << " " << c.other->stringValue();
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsNotEqualTo), c.notEqual) << c.receiver->stringValue() << " " << c.other->stringValue();
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsGreaterThan), c.greater) << c.receiver->stringValue() << " " << c.other->stringValue();
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsLessThan), c.less) << c.receiver->stringValue() << " " << c.other->stringValue();
    }
    EXPECT_EQ(three->supportedComparisons(), 54u);
}

TEST(BVNumberValue, ArchiveAndCopyKeepTheNumberType)
{
    // 0.1 has no exact binary form, so its text comes back unchanged only if the archive keeps
    // double precision. The last value checks that a missing number can be archived too.
    for (const Ref<BVValue>& value : { BVValue::valueWithInteger(9), BVValue::valueWithDouble(0.1), BVValue::makeValue(BVNumberValue::staticClass(), nullptr) }) {
        auto read = archivedAndRead(value.get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->stringValue(), value->stringValue());
        // The text alone need not show whether the number is stored as an integer or as floating
        // point.
        EXPECT_EQ(objc_cast<BVNumberValue>(read)->isFloatingPoint(), objc_cast<BVNumberValue>(value)->isFloatingPoint());
        EXPECT_EQ(value->copy()->stringValue(), value->stringValue());
    }
}
