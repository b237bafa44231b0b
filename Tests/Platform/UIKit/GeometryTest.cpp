/*
 * Checks the geometry functions as pure values: their text forms, how rectangles relate, and how
 * affine transforms combine and invert. Results are compared exactly where the arithmetic is
 * exact, and within a small tolerance where pi or a square root comes in. Nothing is shared
 * between the tests.
 */
#include "CGGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

TEST(Geometry, TextFormsAsOnThePlatform)
{
    EXPECT_EQ(NSStringFromCGPoint(CGPointMake(1.5, -2)), "{1.5, -2}");
    EXPECT_EQ(NSStringFromCGSize(CGSizeMake(320, 568)), "{320, 568}");
    EXPECT_EQ(NSStringFromCGRect(CGRectMake(0, 20, 320, 44)), "{{0, 20}, {320, 44}}");
    EXPECT_EQ(NSStringFromUIEdgeInsets(UIEdgeInsetsMake(1, 2, 3, 4)), "{1, 2, 3, 4}");
    // Numbers print with up to 17 significant digits, enough to tell any two doubles apart, so 0.1
    // shows its rounding error while 1.5 stays short.
    EXPECT_EQ(NSStringFromCGPoint(CGPointMake(0.1, 1.0 / 3)), "{0.10000000000000001, 0.33333333333333331}");
    EXPECT_EQ(NSStringFromCGAffineTransform(CGAffineTransformMake(1, 0, 0, -1, 2.5, 10)), "[1, 0, 0, -1, 2.5, 10]");
    EXPECT_EQ(NSStringFromCGRect(CGRectMake(-0.5, 1e300, INFINITY, NAN)), "{{-0.5, 1.0000000000000001e+300}, {inf, nan}}");
}

TEST(Geometry, RectangleRelations)
{
    struct Case {
        CGRect a;
        CGRect b;
        bool intersects;
        bool aContainsB;
    };
    // The fourth row only shares the edge x = 100, which is not an intersection. The last has
    // negative sizes, so it stands for the area from 0 to 100 on both axes.
    const Case cases[] = {
        { CGRectMake(0, 0, 100, 100), CGRectMake(10, 10, 10, 10), true, true },
        { CGRectMake(0, 0, 100, 100), CGRectMake(0, 0, 100, 100), true, true },
        { CGRectMake(0, 0, 100, 100), CGRectMake(99, 99, 10, 10), true, false },
        { CGRectMake(0, 0, 100, 100), CGRectMake(100, 0, 10, 10), false, false },
        { CGRectMake(0, 0, 100, 100), CGRectMake(-50, -50, 300, 300), true, false },
        { CGRectMake(100, 100, -100, -100), CGRectMake(10, 10, 10, 10), true, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGRectIntersectsRect(c.a, c.b), c.intersects) << NSStringFromCGRect(c.a) << " " << NSStringFromCGRect(c.b);
        EXPECT_EQ(CGRectContainsRect(c.a, c.b), c.aContainsB) << NSStringFromCGRect(c.a) << " " << NSStringFromCGRect(c.b);
    }
    EXPECT_TRUE(CGRectEqualToRect(CGRectMake(100, 100, -100, -100), CGRectMake(0, 0, 100, 100)));
    // Rectangles that do not meet give the null rectangle, which must be tested with CGRectIsNull
    // and is not the same as an empty one.
    EXPECT_TRUE(CGRectIsNull(CGRectIntersection(CGRectMake(0, 0, 1, 1), CGRectMake(5, 5, 1, 1))));
    // The union also covers the gap between the two: from 0 to 5 + 1 on both axes.
    EXPECT_EQ(CGRectUnion(CGRectMake(0, 0, 1, 1), CGRectMake(5, 5, 1, 1)), CGRectMake(0, 0, 6, 6));
}

TEST(Geometry, TransformsComposeInOrder)
{
    CGAffineTransform scaleThenMove = CGAffineTransformConcat(CGAffineTransformMakeScale(2, 2), CGAffineTransformMakeTranslation(10, 0));
    // The first argument of the concatenation acts first: (1, 1) scales to (2, 2), then moves to
    // (12, 2). The other order would give (22, 2).
    EXPECT_EQ(CGPointApplyAffineTransform(CGPointMake(1, 1), scaleThenMove), CGPointMake(12, 2));
    CGAffineTransform turn = CGAffineTransformMakeRotation(std::numbers::pi / 2);
    CGPoint turned = CGPointApplyAffineTransform(CGPointMake(1, 0), turn);
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    // (3, 4) goes to (16, 8), and the inverse must undo the move before the scale to bring it
    // back.
    CGPoint back = CGPointApplyAffineTransform(CGPointApplyAffineTransform(CGPointMake(3, 4), scaleThenMove), CGAffineTransformInvert(scaleThenMove));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, 4, 1e-12);
    // A turned rectangle is no longer aligned to the axes, so the result is the box around it, as
    // wide as the square's diagonal.
    CGRect box = CGRectApplyAffineTransform(CGRectMake(0, 0, 10, 10), CGAffineTransformMakeRotation(std::numbers::pi / 4));
    EXPECT_NEAR(box.size.width, 10 * std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(CGAffineTransformEqualToTransform(CGAffineTransformInvert(CGAffineTransformMakeScale(0, 0)), CGAffineTransformMakeScale(0, 0))) << "a singular transform comes back unchanged";
}
