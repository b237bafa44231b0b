/*
 * Builds paths from shapes, lines, curves and arcs and checks their boxes, hit tests, equality and
 * hashes. Transforms are applied as a shape is added, so a path holds final coordinates and a copy
 * no longer follows its source. Boxes of curved shapes are compared with a small tolerance,
 * straight ones exactly where the numbers allow it.
 */
#include "CGPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

TEST(CGPathTest, ShapesHaveTheirBoxes)
{
    struct Case {
        const char* name;
        // The negative rectangle runs from x = 4 back to 1 and from y = 6 back to 2, so its box is
        // the same (1, 2, 3, 4) as the plain one's.
        Ref<CGPath> path;
        CGRect box;
    } cases[] = {
        { "rect", CGPathCreateWithRect(CGRectMake(1, 2, 3, 4), nullptr), CGRectMake(1, 2, 3, 4) },
        { "negative rect", CGPathCreateWithRect(CGRectMake(4, 6, -3, -4), nullptr), CGRectMake(1, 2, 3, 4) },
        { "ellipse", CGPathCreateWithEllipseInRect(CGRectMake(0, 0, 30, 30), nullptr), CGRectMake(0, 0, 30, 30) },
        { "rounded", CGPathCreateWithRoundedRect(CGRectMake(0, 0, 10, 20), 3, 3, nullptr), CGRectMake(0, 0, 10, 20) },
    };
    for (const auto& test : cases) {
        CGRect box = CGPathGetPathBoundingBox(test.path.get());
        EXPECT_NEAR(box.origin.x, test.box.origin.x, 0.01) << test.name;
        EXPECT_NEAR(box.origin.y, test.box.origin.y, 0.01) << test.name;
        EXPECT_NEAR(box.size.width, test.box.size.width, 0.01) << test.name;
        EXPECT_NEAR(box.size.height, test.box.size.height, 0.01) << test.name;
    }
    // An empty path has the null rectangle, which differs from an empty rectangle at the origin.
    EXPECT_TRUE(CGRectIsNull(CGPathGetBoundingBox(CGPathCreateMutable().get())));
}

TEST(CGPathTest, ContainsPoint)
{
    auto oval = CGPathCreateWithEllipseInRect(CGRectMake(0, 0, 30, 30), nullptr);
    EXPECT_TRUE(CGPathContainsPoint(oval.get(), nullptr, { 15, 15 }, false));
    // (1, 1) is inside the oval's box but about 19.8 from its centre, beyond the radius of 15.
    EXPECT_FALSE(CGPathContainsPoint(oval.get(), nullptr, { 1, 1 }, false));
    auto moved = CGAffineTransformMakeTranslation(100, 0);
    // The transform moves the path, not the point: the oval now spans x 100 to 130. Moving the
    // point instead would put it at 215, a miss.
    EXPECT_TRUE(CGPathContainsPoint(oval.get(), &moved, { 115, 15 }, false));
    EXPECT_FALSE(CGPathContainsPoint(nullptr, nullptr, { 0, 0 }, false));
}

TEST(CGPathTest, TransformAppliesToAddedShapes)
{
    auto path = CGPathCreateMutable();
    auto t = CGAffineTransformMakeTranslation(10, 20);
    CGPathAddRect(path.get(), &t, CGRectMake(0, 0, 5, 5));
    EXPECT_EQ(CGPathGetBoundingBox(path.get()), CGRectMake(10, 20, 5, 5));
    auto copy = CGPathCreateCopy(path.get());
    EXPECT_TRUE(CGPathEqualToPath(path.get(), copy.get()));
    // Changes the original alone; the copy keeps the rectangle, so the two stop being equal.
    CGPathAddLineToPoint(path.get(), nullptr, 50, 50);
    EXPECT_FALSE(CGPathEqualToPath(path.get(), copy.get()));
}

TEST(CGPathTest, ArcsSweepTheRequestedWay)
{
    // From angle 0 to pi/2: not clockwise passes through +y (below the centre
    // in the y-down space); clockwise goes the long way through -y.
    auto shortWay = CGPathCreateMutable();
    // Runs from (10, 0) to (0, 10) within one quarter, so the box starts at y = 0 and is 10 wide.
    CGPathAddArc(shortWay.get(), nullptr, 0, 0, 10, 0, std::numbers::pi / 2, false);
    CGRect box = CGPathGetPathBoundingBox(shortWay.get());
    EXPECT_NEAR(box.origin.y, 0, 0.01);
    EXPECT_NEAR(box.size.width, 10, 0.01);

    auto longWay = CGPathCreateMutable();
    CGPathAddArc(longWay.get(), nullptr, 0, 0, 10, 0, std::numbers::pi / 2, true);
    box = CGPathGetPathBoundingBox(longWay.get());
    EXPECT_NEAR(box.origin.y, -10, 0.01);
    EXPECT_NEAR(box.origin.x, -10, 0.01);
    // The long way passes (0, -10) and (-10, 0) yet ends at the same point as the short one, (0,
    // 10).
    EXPECT_NEAR(CGPathGetCurrentPoint(longWay.get()).y, 10, 1e-9);
}

TEST(CGPathTest, NonFiniteInputIsDropped)
{
    auto path = CGPathCreateMutable();
    // Both calls must leave no element behind, not even a starting point for the arc.
    CGPathMoveToPoint(path.get(), nullptr, NAN, 0);
    CGPathAddArc(path.get(), nullptr, 0, 0, INFINITY, 0, 1, false);
    EXPECT_TRUE(CGPathIsEmpty(path.get()));
}

}

TEST(CGPathTest, EqualPathsHashAlike)
{
    auto build = [](CGFloat zero) {
        auto path = CGPathCreateMutable();
        path->moveTo({ zero, 1 });
        path->curveTo({ 2, 3 }, { 4, 5 }, { 6, 7 });
        path->close();
        return path;
    };
    // 0.0 and -0.0 compare equal but differ in their bits, so a hash taken over the raw bytes
    // would give equal paths different hashes.
    auto a = build(0.0);
    auto b = build(-0.0);
    ASSERT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    b->lineTo({ 8, 9 });
    // Only equality is checked, as unequal paths may share a hash.
    EXPECT_FALSE(a->isEqual(b.get()));
}
