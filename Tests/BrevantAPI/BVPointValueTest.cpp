/*
 * Checks the text form "{x, y}" of a point value, the wrapping of boxed objects, parsing,
 * comparison, archiving and copying. Parsing goes through single precision, while a point given
 * directly keeps its doubles, and the sample numbers depend on that. An object that is no point is
 * refused by tryWrapObject, whereas makeValue still returns a value, holding the zero point.
 */
#include "BVGeometryValueTestSupport.h"
#include "BVPointValue.h"
#include "NSLog.h"

#include <gtest/gtest.h>

TEST(BVPointValue, KindTextAndJSON)
{
    Class* cls = BVPointValue::staticClass();
    auto value = BVValue::valueWithPoint({ 3, 4 });
    EXPECT_EQ(value->pointValue(), CGPointMake(3, 4));
    EXPECT_EQ(value->stringValue(), "{3, 4}");
    // JSON carries the point as the same text, not as an object or an array.
    EXPECT_EQ(value->jsonValue(), "{3, 4}");
    EXPECT_EQ(value->supportedComparisons(), 6u);

    Ref<BVValue> out;
    // The box holds two floats and the result is read as a CGPoint. Both numbers are exact in
    // single precision, so widening them allows an exact comparison.
    ASSERT_TRUE(BVValue::tryWrapObject(cls, singlePrecisionBox("{CGPoint=ff}", { 1.5f, -2.0f }).get(), &out));
    EXPECT_EQ(out->pointValue(), CGPointMake(1.5, -2));
    // A size consists of two numbers just as a point does, so the refusal has to come from the
    // type and not from the byte count. The out argument can be left off when only the answer
    // matters.
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSValue::valueWith(CGSizeMake(1, 2)).get()));
    EXPECT_FALSE(BVValue::tryWrapObject(cls, NSValue::valueWith(CGAffineTransformIdentity).get()));
    EXPECT_FALSE(BVValue::tryWrapObject(cls, "{1, 2}"_ns.get()));
    // Anything unsuitable gives the zero point, never "(nil)".
    EXPECT_EQ(BVValue::makeValue(cls, nullptr)->jsonValue(), "{0, 0}");
    EXPECT_EQ(BVValue::makeValue(cls, NSValue::valueWith(CGSizeMake(1, 2)).get())->pointValue(), CGPointZero);
}

TEST(BVPointValue, Parsing)
{
    // The whole text has to match: spaces may stand inside the braces but not after them, and
    // there must be exactly two numbers. 1e300 lies beyond the range of single precision, about
    // 3.4e38, and is refused. Unlike a number value, a point has no "(nil)" form.
    expectParses(BVPointValue::staticClass(), {
                                                  { "{1, 2}", "{1, 2}" },
                                                  { "{1,2}", "{1, 2}" },
                                                  { "{ -0.5 ,  3 }", "{-0.5, 3}" },
                                                  { "{0.1, 0}", "{0.10000000149011612, 0}" }, // single precision
                                                  { "1, 2", "Value must be {x, y}." },
                                                  { "{1, 2} ", "Value must be {x, y}." },
                                                  { "{1}", "Value must be {x, y}." },
                                                  { "{1, 2, 3}", "Value must be {x, y}." },
                                                  { "{1, x}", "Value must be {x, y}." },
                                                  { "{1, }", "Value must be {x, y}." },
                                                  { "{1, 1e300}", "Value must be {x, y}." },
                                                  { "{}", "Value must be {x, y}." },
                                                  { "(nil)", "Value must be {x, y}." },
                                                  { "", "Value must be {x, y}." },
                                              });
}

TEST(BVPointValue, TextParsesBack)
{
    // These coordinates are exact in single precision, so parsing gives back the same numbers. 0.1
    // would not serve here: it comes back as 0.10000000149011612.
    for (CGPoint point : { CGPointMake(0.5, -3.25), CGPointMake(1024, 0), CGPointMake(-7, 12.75) }) {
        auto value = BVValue::valueWithPoint(point);
        EXPECT_TRUE(value->compare(parsed(BVPointValue::staticClass(), value->stringValue()).get(), BVComparisonTypeIsEqualTo)) << value->stringValue();
    }
}

TEST(BVPointValue, ComparisonsArchiveAndCopy)
{
    // Has to exist before the comparisons, or the line logged by the unsupported one would be
    // missed.
    ScopedLogCapture log;
    auto a = BVValue::valueWithPoint({ 1, 2 });
    auto b = BVValue::valueWithPoint({ 1, 2.5 });
    EXPECT_FALSE(a->compare(b.get(), BVComparisonTypeIsEqualTo));
    EXPECT_TRUE(a->compare(b.get(), BVComparisonTypeIsNotEqualTo));
    EXPECT_TRUE(a->compare(BVValue::valueWithPoint({ 1, 2 }).get(), BVComparisonTypeIsEqualTo));
    // Points have no order, so compare answers false and logs the message checked next.
    EXPECT_FALSE(a->compare(b.get(), BVComparisonTypeIsGreaterThan));
    EXPECT_TRUE(log.contains("Specified comparison not supported by this value wrapper."));

    auto read = archivedAndRead(b.get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pointValue(), CGPointMake(1, 2.5));
    EXPECT_EQ(b->copy()->pointValue(), CGPointMake(1, 2.5));
}
