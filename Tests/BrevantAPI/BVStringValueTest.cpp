/*
 * Checks string values with and without a string inside, since a value can exist while holding
 * none. The same pair of states runs through printing, comparison, archiving and copying, and
 * pointer checks show that values do not share their string objects.
 */
#include "BVStringValue.h"
#include "BVValueTestSupport.h"

#include <gtest/gtest.h>

TEST(BVStringValue, KindTextAndJSON)
{
    auto text = BVValue::valueWithString("héllo"_ns.get());
    EXPECT_EQ(text->stringValue(), "héllo");
    EXPECT_EQ(text->jsonValue(), "héllo");
    EXPECT_EQ(text->supportedComparisons(), 6u);
    // Made from a number: no string.
    auto empty = BVValue::makeValue(BVStringValue::staticClass(), NSNumber::numberWith(5L).get());
    // The two forms differ for a missing string: the text is "(nil)", the JSON a real null.
    EXPECT_EQ(empty->stringValue(), "(nil)");
    EXPECT_TRUE(empty->jsonValue().is_null());
    EXPECT_FALSE(BVValue::tryWrapObject(BVStringValue::staticClass(), NSNumber::numberWith(5L).get()));
    EXPECT_TRUE(BVValue::tryWrapObject(BVStringValue::staticClass(), "x"_ns.get()));
    // The JSON form is always valid UTF-8.
    EXPECT_EQ(BVValue::valueWithString(NSString::create("a\xff").get())->jsonValue(), "a\xef\xbf\xbd");
}

TEST(BVStringValue, KeepsItsOwnCopy)
{
    auto source = NSString::create("x");
    auto value = objc_cast<BVStringValue>(BVValue::valueWithString(source.get()));
    // Compares pointers, not text: the value must hold a different object from the caller's
    // string, and copy() must duplicate it again.
    EXPECT_NE(value->value(), source.get());
    auto copied = objc_cast<BVStringValue>(value->copy());
    EXPECT_NE(copied->value(), value->value());
    EXPECT_EQ(copied->stringValue(), "x");
}

TEST(BVStringValue, EveryTextParses)
{
    // The text "(nil)" parses as an ordinary string, so stringValue() alone cannot tell it from a
    // missing one.
    for (const char* text : { "", "(nil)", "YES", "{1, 2}", " padded " }) {
        auto value = parsed(BVStringValue::staticClass(), text);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->stringValue(), text);
    }
}

TEST(BVStringValue, Comparisons)
{
    auto a = BVValue::valueWithString("a"_ns.get());
    auto none = BVValue::valueWithString(nullptr);
    struct Case {
        // Borrowed from a and none, which outlive the loop.
        BVValue* receiver;
        Ref<BVValue> other;
        bool equal;
    };
    for (const Case& c : {
             Case { a.get(), BVValue::valueWithString("a"_ns.get()), true },
             Case { a.get(), BVValue::valueWithString("A"_ns.get()), false },
             Case { a.get(), none, false },
             Case { none.get(), a, false },
             Case { none.get(), BVValue::valueWithString(nullptr), true },
         }) {
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsEqualTo), c.equal);
        // Not-equal must be the exact opposite of equal even when a string is missing: two missing
        // strings are equal, one missing is unequal.
        EXPECT_EQ(c.receiver->compare(c.other.get(), BVComparisonTypeIsNotEqualTo), !c.equal);
    }
}

TEST(BVStringValue, ArchiveAndCopy)
{
    // The second value checks that a missing string survives the archive without becoming an empty
    // one: it must still print "(nil)".
    for (const Ref<BVValue>& value : { BVValue::valueWithString("kept"_ns.get()), BVValue::valueWithString(nullptr) }) {
        auto read = archivedAndRead(value.get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->isa(), BVStringValue::staticClass());
        EXPECT_EQ(read->stringValue(), value->stringValue());
        EXPECT_EQ(value->copy()->stringValue(), value->stringValue());
    }
}
