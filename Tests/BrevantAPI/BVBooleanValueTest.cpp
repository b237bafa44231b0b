/*
 * Exercises the boolean value kind through each way a value comes about: wrapping an object,
 * making a value outright, reading a property and parsing text, then comparing, archiving and
 * copying the result. The kind's static class is handed to the shared BVValue calls, which choose
 * the behaviour from it. Wrapping may refuse an object while making gives a value for whatever it
 * is handed, and the first two tests hold that difference.
 */
#include "BVBooleanValue.h"
#include "BVProperty.h"
#include "BVValueTestSupport.h"

#include <gtest/gtest.h>

TEST(BVBooleanValue, KindIsTheBooleanNumberClassOnly)
{
    // The class of the number decides, not its value: a long 1 and a signed char 1 are both
    // refused although each would read as true.
    Class* cls = BVBooleanValue::staticClass();
    EXPECT_TRUE(BVValue::tryWrapObject(cls, NSNumber::numberWithBool(false).get()));
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSNumber::numberWith(1L).get()));
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSNumber::numberWith(static_cast<signed char>(1)).get()));
    EXPECT_FALSE(BVValue::tryWrapObject(cls, "YES"_ns.get()));
    EXPECT_FALSE(BVValue::tryWrapObject(cls, nullptr));
}

TEST(BVBooleanValue, AnyNumberGivesItsBooleanReading)
{
    struct Case {
        Ref<NSObject> object;
        const char* text;
    };
    for (const Case& c : {
             // Nonzero means YES, so 0.5 must not be cut down to an integer first. What is not a
             // number gives NO, even the string "YES", and so does nil.
             Case { NSNumber::numberWithBool(true), "YES" },
             Case { NSNumber::numberWith(2L), "YES" },
             Case { NSNumber::numberWithDouble(0.5), "YES" },
             Case { NSNumber::numberWith(0L), "NO" },
             Case { "YES"_ns, "NO" },
             Case { nullptr, "NO" },
         }) {
        auto value = BVValue::makeValue(BVBooleanValue::staticClass(), c.object.get());
        EXPECT_EQ(value->stringValue(), c.text);
        // The JSON side is a real boolean, not the text: "YES" must come out as true.
        EXPECT_EQ(value->jsonValue(), nlohmann::json(std::string_view(c.text) == "YES"));
    }
}

TEST(BVBooleanValue, CharAndBoolPropertiesAreClaimedByTheirBooleanReading)
{
    auto subject = make<BVValueTestSubject>();
    // A refusal is turned into a text of its own, so that it cannot be mistaken for a claimed
    // property that reads NO.
    auto wrap = [&](const char* name, const char* type) -> std::string {
        Ref<BVValue> out;
        auto property = BVProperty::propertyWithName(name, std::string_view(type));
        if (!BVValue::tryWrapValueOfProperty(BVBooleanValue::staticClass(), property.get(), subject.get(), &out))
            return "<not claimed>";
        return out->stringValue();
    };
    // Two is used because a comparison with 1 would wrongly give NO.
    subject->setFlag(2);
    EXPECT_EQ(wrap("flag", "c"), "YES");
    subject->setFlag(0);
    EXPECT_EQ(wrap("flag", "c"), "NO");
    subject->setEnabled(true);
    EXPECT_EQ(wrap("isEnabled", "B"), "YES");
    EXPECT_EQ(wrap("nothing", "c"), "NO");
    // Other types fall back to the kind of what was read.
    EXPECT_EQ(wrap("tag", "q"), "<not claimed>");
    EXPECT_EQ(wrap("isEnabled", "@"), "YES");
    Ref<BVValue> out;
    // A null property is refused and does not crash.
    EXPECT_FALSE(BVValue::tryWrapValueOfProperty(BVBooleanValue::staticClass(), nullptr, subject.get(), &out));
}

TEST(BVBooleanValue, Parsing)
{
    struct Case {
        const char* text;
        const char* result; // the value's text, or the error
    };
    for (const Case& c : {
             // Letter case is ignored, but the whole text has to match: no trimming, no longer
             // word, no number. "(nil)" is an error too, as a boolean has no nil form.
             Case { "YES", "YES" },
             Case { "yEs", "YES" },
             Case { "no", "NO" },
             Case { "NO", "NO" },
             Case { "true", "Value must be YES or NO." },
             Case { "1", "Value must be YES or NO." },
             Case { " YES", "Value must be YES or NO." },
             Case { "YESS", "Value must be YES or NO." },
             Case { "", "Value must be YES or NO." },
             Case { "(nil)", "Value must be YES or NO." },
         }) {
        std::string failure = parseFailure(BVBooleanValue::staticClass(), c.text);
        // An empty failure means the text parsed. If a bad text were accepted, its value's text
        // would be compared with the error message and the case would fail.
        if (failure.empty())
            EXPECT_EQ(parsed(BVBooleanValue::staticClass(), c.text)->stringValue(), c.result) << c.text;
        else
            EXPECT_EQ(failure, c.result) << c.text;
    }
}

TEST(BVBooleanValue, ComparisonsArchiveAndCopy)
{
    auto yes = BVValue::valueWithBool(true);
    auto no = BVValue::valueWithBool(false);
    EXPECT_TRUE(yes->boolValue());
    EXPECT_TRUE(yes->compare(BVValue::valueWithBool(true).get(), BVComparisonTypeIsEqualTo));
    EXPECT_FALSE(yes->compare(no.get(), BVComparisonTypeIsEqualTo));
    EXPECT_TRUE(yes->compare(no.get(), BVComparisonTypeIsNotEqualTo));
    EXPECT_EQ(yes->supportedComparisons(), 6u);
    // Both values take the round trip, since a decoder with one fixed answer would pass with
    // either of them alone.
    for (const Ref<BVValue>& value : { yes, no }) {
        auto read = archivedAndRead(value.get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->boolValue(), value->boolValue());
        EXPECT_EQ(value->copy()->boolValue(), value->boolValue());
    }
}
