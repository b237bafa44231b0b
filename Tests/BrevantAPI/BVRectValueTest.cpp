/*
 * Checks a rect value's text form, parser, comparison, archive and copy. The text form ties them
 * together: what stringValue() writes must parse back to an equal rect.
 */
#include "BVGeometryValueTestSupport.h"
#include "BVRectValue.h"

#include <gtest/gtest.h>

TEST(BVRectValue, KindTextAndJSON)
{
    Class* cls = BVRectValue::staticClass();
    auto value = BVValue::valueWithRect(CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(value->rectValue(), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(value->stringValue(), "{{1, 2}, {3, 4}}");
    EXPECT_EQ(value->jsonValue(), "{{1, 2}, {3, 4}}");

    Ref<BVValue> out;
    // The boxed rect holds single-precision floats, which are widened on wrapping. 1 to 4 are
    // exact in both precisions, so the comparison can be exact.
    ASSERT_TRUE(BVValue::tryWrapObject(cls, singlePrecisionBox("{CGRect={CGPoint=ff}{CGSize=ff}}", { 1, 2, 3, 4 }).get(), &out));
    EXPECT_EQ(out->rectValue(), CGRectMake(1, 2, 3, 4));
    // Insets also consist of four numbers; they are refused because the boxed type decides, not
    // the size.
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSValue::valueWith(UIEdgeInsetsMake(1, 2, 3, 4)).get()));
    // An object that is no rect still makes a value, holding the zero rect.
    EXPECT_EQ(BVValue::makeValue(cls, "x"_ns.get())->rectValue(), CGRectZero);
}

TEST(BVRectValue, Parsing)
{
    const char* error = "Value must be {{x, y}, {w, h}}.";
    // Each row pairs an input with its normalised text or the error. Spaces may vary inside the
    // outer braces, but one after the last brace is refused. Grouping counts as well: four numbers
    // in a single group fail.
    expectParses(BVRectValue::staticClass(), {
                                                 { "{{1, 2}, {3, 4}}", "{{1, 2}, {3, 4}}" },
                                                 { "{{1,2},{3,4}}", "{{1, 2}, {3, 4}}" },
                                                 { "{{ 1 , 2 } , { 3 , 4 }}", "{{1, 2}, {3, 4}}" },
                                                 { "{{-1.5, 2}, {0.25, 4}}", "{{-1.5, 2}, {0.25, 4}}" },
                                                 { "{{1, 2, 3, 4}}", error },
                                                 { "{1, 2, 3, 4}", error },
                                                 { "{{1, 2}, {3, 4}} ", error },
                                                 { "{{1, 2}, {3}}", error },
                                                 { "{{1, 2}, {3, 4}, {5, 6}}", error },
                                                 { "{{1, 2}}, {{3, 4}}", error },
                                                 { "{{a, 2}, {3, 4}}", error },
                                                 { "{{}}", error },
                                                 { "", error },
                                             });
}

TEST(BVRectValue, ComparisonsArchiveAndCopy)
{
    auto rect = BVValue::valueWithRect(CGRectMake(1, 2, 3, 4));
    EXPECT_TRUE(rect->compare(BVValue::valueWithRect(CGRectMake(1, 2, 3, 4)).get(), BVComparisonTypeIsEqualTo));
    // Only the height differs, 4 against 5, so a comparison that stopped at the origin or width
    // would miss it.
    EXPECT_TRUE(rect->compare(BVValue::valueWithRect(CGRectMake(1, 2, 3, 5)).get(), BVComparisonTypeIsNotEqualTo));
    EXPECT_TRUE(rect->compare(parsed(BVRectValue::staticClass(), rect->stringValue()).get(), BVComparisonTypeIsEqualTo));
    auto read = archivedAndRead(rect.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rectValue(), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(rect->copy()->rectValue(), CGRectMake(1, 2, 3, 4));
}
