/*
 * Takes size values through wrapping, printing, parsing, comparing, archiving and copying. Results
 * are read back as a CGSize or as the "{w, h}" text, which serves both as the printed form and as
 * the parser's expected answer.
 */
#include "BVGeometryValueTestSupport.h"
#include "BVSizeValue.h"

#include <gtest/gtest.h>

TEST(BVSizeValue, KindTextAndJSON)
{
    Class* cls = BVSizeValue::staticClass();
    auto value = BVValue::valueWithSize({ 320, 568 });
    EXPECT_EQ(value->sizeValue(), CGSizeMake(320, 568));
    EXPECT_EQ(value->stringValue(), "{320, 568}");
    EXPECT_EQ(value->jsonValue(), "{320, 568}");
    Ref<BVValue> out;
    // The box holds floats, not doubles. 2.5 and 1 are exact in both widths, so the equality check
    // needs no tolerance.
    ASSERT_TRUE(BVValue::tryWrapObject(cls, singlePrecisionBox("{CGSize=ff}", { 2.5f, 1.0f }).get(), &out));
    EXPECT_EQ(out->sizeValue(), CGSizeMake(2.5, 1));
    // A point also holds two numbers, so its layout alone must not let it pass as a size.
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSValue::valueWith(CGPointMake(1, 2)).get()));
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSNumber::numberWith(2L).get()));
}

TEST(BVSizeValue, Parsing)
{
    const char* error = "Value must be {w, h}.";
    // Pairs an input with the canonical text or the error. Inner spaces are dropped, as in "{ 10
    // ,20 }"; a trailing brace is refused.
    expectParses(BVSizeValue::staticClass(), {
                                                 { "{10, 20}", "{10, 20}" },
                                                 { "{ 10 ,20 }", "{10, 20}" },
                                                 { "10, 20", error },
                                                 { "{10}", error },
                                                 { "{10, 20}}", error },
                                                 { "{10, 20, 30}", error },
                                                 { "{w, h}", error },
                                             });
}

TEST(BVSizeValue, ComparisonsArchiveAndCopy)
{
    auto size = BVValue::valueWithSize({ 1, 2 });
    EXPECT_TRUE(size->compare(BVValue::valueWithSize({ 1, 2 }).get(), BVComparisonTypeIsEqualTo));
    EXPECT_TRUE(size->compare(BVValue::valueWithSize({ 2, 1 }).get(), BVComparisonTypeIsNotEqualTo));
    auto read = archivedAndRead(size.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sizeValue(), CGSizeMake(1, 2));
    EXPECT_EQ(size->copy()->sizeValue(), CGSizeMake(1, 2));
}
