/*
 * Checks that a colour value is written, parsed, compared and archived by the components of its
 * colour. Two components stand for white and alpha, four for red, green, blue and alpha. A missing
 * colour is still a full value, with the text "(nil)" and a JSON null. The text the value writes
 * is also a form its parser accepts, so a change to one side has to be matched on the other.
 */
#include "BVColorValue.h"
#include "BVGeometryValueTestSupport.h"
#include "BVProperty.h"

#include <gtest/gtest.h>

TEST(BVColorValue, TextIsTheComponentsOfItsSpace)
{
    struct Case {
        Ref<UIColor> color;
        const char* text;
    };
    for (const Case& c : {
             // Components are written with six decimals and are not converted to a common space:
             // the white colour keeps its two numbers and does not grow to four.
             Case { UIColor::redColor(), "{1.000000, 0.000000, 0.000000, 1.000000}" },
             Case { UIColor::colorWithWhite(1, 1), "{1.000000, 1.000000}" },
             Case { UIColor::colorWithRed(0.25, 0.5, 0.75, 0.5), "{0.250000, 0.500000, 0.750000, 0.500000}" },
             Case { nullptr, "(nil)" },
         }) {
        auto value = BVValue::valueWithColor(c.color.get());
        EXPECT_EQ(value->stringValue(), c.text);
        // A missing colour gives a JSON null, not the string "(nil)".
        EXPECT_EQ(value->jsonValue(), c.color ? nlohmann::json(c.text) : nlohmann::json(nullptr));
    }
    auto red = UIColor::redColor();
    EXPECT_EQ(BVValue::valueWithColor(red.get())->colorValue(), red.get()) << "the colour itself is kept";
    // A string is refused even when it has the form of a colour; reading text is left to the
    // parser.
    EXPECT_FALSE(BVValue::tryWrapObject(BVColorValue::staticClass(), "{1, 1}"_ns.get()));
}

TEST(BVColorValue, NilColorPropertyGivesNilTextAndNullJSON)
{
    auto subject = make<BVValueTestSubject>();
    // The colour read here is nil and so has no class to go by. The kind has to come from the type
    // the subject's class declares for the property.
    auto value = builtInValueFactory()->valueOfProperty(BVProperty::propertyWithName("color", subject->isa()).get(), subject.get());
    ASSERT_TRUE(value);
    EXPECT_EQ(value->isa(), BVColorValue::staticClass());
    EXPECT_EQ(value->stringValue(), "(nil)");
    EXPECT_TRUE(value->jsonValue().is_null());
}

TEST(BVColorValue, Parsing)
{
    const char* error = "Value must be {W, A} or {R, G, B, A}.";
    // Only two or four numbers within braces are accepted, so one, three and five fail, as does a
    // word among them. Empty text is an error and not another way to write nil. Short input such
    // as 0.5 comes back with six decimals.
    expectParses(BVColorValue::staticClass(), {
                                                  { "{1.000000, 0.000000, 0.000000, 1.000000}", "{1.000000, 0.000000, 0.000000, 1.000000}" },
                                                  { "{0.5, 1}", "{0.500000, 1.000000}" },
                                                  { "(nil)", "(nil)" },
                                                  { "{1, 0, 0}", error },
                                                  { "{1}", error },
                                                  { "{1, 0, 0, 1, 1}", error },
                                                  { "1, 0, 0, 1", error },
                                                  { "{1, 0, red, 1}", error },
                                                  { "", error },
                                              });
    auto red = parsed(BVColorValue::staticClass(), "{1.000000, 0.000000, 0.000000, 1.000000}");
    EXPECT_TRUE(red->compare(BVValue::valueWithColor(UIColor::redColor().get()).get(), BVComparisonTypeIsEqualTo));
}

TEST(BVColorValue, ComparisonsArchiveAndCopy)
{
    auto red = BVValue::valueWithColor(UIColor::redColor().get());
    auto none = BVValue::valueWithColor(nullptr);
    // This red is built from its components, so equality has to look at the colour and not at the
    // object's address.
    EXPECT_TRUE(red->compare(BVValue::valueWithColor(UIColor::colorWithRed(1, 0, 0, 1).get()).get(), BVComparisonTypeIsEqualTo));
    EXPECT_TRUE(red->compare(BVValue::valueWithColor(UIColor::blueColor().get()).get(), BVComparisonTypeIsNotEqualTo));
    // Nil equals only nil, and the answer must be the same whichever side it stands on.
    EXPECT_TRUE(red->compare(none.get(), BVComparisonTypeIsNotEqualTo));
    EXPECT_TRUE(none->compare(BVValue::valueWithColor(nullptr).get(), BVComparisonTypeIsEqualTo));
    EXPECT_FALSE(none->compare(red.get(), BVComparisonTypeIsEqualTo));
    // One value for each stored form: four components, two components and no colour at all.
    for (const Ref<BVValue>& value : { red, BVValue::valueWithColor(UIColor::colorWithWhite(0.5, 1).get()), none }) {
        auto read = archivedAndRead(value.get());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->stringValue(), value->stringValue());
        auto copied = value->copy();
        EXPECT_EQ(copied->stringValue(), value->stringValue());
        EXPECT_TRUE(copied->compare(value.get(), BVComparisonTypeIsEqualTo));
    }
}
