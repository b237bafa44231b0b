/*
 * Checks that edge insets keep their four numbers in the order top, left, bottom, right through
 * boxing, text, parsing, comparison, archiving and copying. The samples use four different
 * numbers, so two swapped edges show up as a failure.
 */
#include "BVEdgeInsetsValue.h"
#include "BVGeometryValueTestSupport.h"

#include <gtest/gtest.h>

TEST(BVEdgeInsetsValue, KindTextAndJSON)
{
    Class* cls = BVEdgeInsetsValue::staticClass();
    auto value = BVValue::valueWithEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_EQ(value->edgeInsetsValue(), UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_EQ(value->stringValue(), "{1, 2, 3, 4}");
    EXPECT_EQ(value->jsonValue(), "{1, 2, 3, 4}");
    Ref<BVValue> out;
    // A box of four floats under the same structure name is accepted and widened to the insets
    // type. The reversed numbers set it apart from the value above.
    ASSERT_TRUE(BVValue::tryWrapObject(cls, singlePrecisionBox("{UIEdgeInsets=ffff}", { 4, 3, 2, 1 }).get(), &out));
    EXPECT_EQ(out->edgeInsetsValue(), UIEdgeInsetsMake(4, 3, 2, 1));
    // Same size, other structure.
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSValue::valueWith(CGRectMake(1, 2, 3, 4)).get()));
}

TEST(BVEdgeInsetsValue, Parsing)
{
    const char* error = "Value must be {t, l, b, r}.";
    // Spaces after the commas may be left out on input, but the text written back has them. The
    // braces are required, and there must be exactly four entries, each a number.
    expectParses(BVEdgeInsetsValue::staticClass(), {
                                                       { "{1, 2, 3, 4}", "{1, 2, 3, 4}" },
                                                       { "{1,2,3,4}", "{1, 2, 3, 4}" },
                                                       { "{1, 2, 3}", error },
                                                       { "{1, 2, 3, 4, 5}", error },
                                                       { "1, 2, 3, 4", error },
                                                       { "{1, 2, 3, x}", error },
                                                   });
    EXPECT_EQ(parsed(BVEdgeInsetsValue::staticClass(), "{1, 2, 3, 4}")->edgeInsetsValue(), UIEdgeInsetsMake(1, 2, 3, 4));
}

TEST(BVEdgeInsetsValue, ComparisonsArchiveAndCopy)
{
    auto insets = BVValue::valueWithEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_TRUE(insets->compare(BVValue::valueWithEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4)).get(), BVComparisonTypeIsEqualTo));
    // Each of these differs from the original in a single edge, so a comparison that skipped one
    // edge would call that pair equal and fail here.
    for (UIEdgeInsets other : { UIEdgeInsetsMake(0, 2, 3, 4), UIEdgeInsetsMake(1, 0, 3, 4), UIEdgeInsetsMake(1, 2, 0, 4), UIEdgeInsetsMake(1, 2, 3, 0) })
        EXPECT_TRUE(insets->compare(BVValue::valueWithEdgeInsets(other).get(), BVComparisonTypeIsNotEqualTo));
    auto read = archivedAndRead(insets.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->edgeInsetsValue(), UIEdgeInsetsMake(1, 2, 3, 4));
    EXPECT_EQ(insets->copy()->edgeInsetsValue(), UIEdgeInsetsMake(1, 2, 3, 4));
}
