/*
 * Checks colours through their observable values: the components of the underlying CGColor,
 * equality and hashing, an archive round trip, and conversion to RGB, grey and hue readings. A
 * grey colour carries a level and alpha, an RGB colour three channels and alpha, so the number of
 * components tells the spaces apart. The tests share no state, and the first one reads components
 * through a small helper that copies them into a vector.
 */
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "UIColor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<CGFloat> components(const UIColor* color)
{
    const CGFloat* c = CGColorGetComponents(color->CGColor());
    // The count includes alpha, so grey gives two values and RGB gives four. They are copied out,
    // so the result does not depend on the colour living on.
    return { c, c + CGColorGetNumberOfComponents(color->CGColor()) };
}

TEST(ColorTest, ComponentsInTheirOwnColourSpace)
{
    struct Case {
        const char* name;
        Ref<UIColor> color;
        // The length matters as much as the values: clearColor must give two components, not four
        // zeros. Hue 2/3 is 240 degrees, which is pure blue.
        std::vector<CGFloat> expected;
    } cases[] = {
        { "white level", UIColor::colorWithWhite(1, 1), { 1, 1 } },
        { "grey with alpha", UIColor::colorWithWhite(0.25, 0.5), { 0.25, 0.5 } },
        { "rgb", UIColor::colorWithRed(1, 0, 0, 1), { 1, 0, 0, 1 } },
        { "named red", UIColor::redColor(), { 1, 0, 0, 1 } },
        { "named blue", UIColor::blueColor(), { 0, 0, 1, 1 } },
        { "named clear", UIColor::clearColor(), { 0, 0 } },
        { "named white", UIColor::whiteColor(), { 1, 1 } },
        { "clamped", UIColor::colorWithRed(2, -1, 0.5, 1), { 1, 0, 0.5, 1 } },
        { "hue", UIColor::colorWithHue(2.0 / 3, 1, 1, 1), { 0, 0, 1, 1 } },
        { "alpha changed", UIColor::redColor()->colorWithAlphaComponent(0.5), { 1, 0, 0, 0.5 } },
    };
    for (const auto& test : cases) {
        auto got = components(test.color.get());
        // This must stop the test on a mismatch, because the loop below indexes both vectors by
        // the size of one.
        ASSERT_EQ(got.size(), test.expected.size()) << test.name;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], test.expected[i], 1e-9) << test.name << " component " << i;
    }
}

TEST(ColorTest, EqualityFollowsSpaceAndComponents)
{
    EXPECT_TRUE(UIColor::redColor()->isEqual(UIColor::colorWithRed(1, 0, 0, 1).get()));
    EXPECT_TRUE(UIColor::whiteColor()->isEqual(UIColor::colorWithWhite(1, 1).get()));
    // Both are opaque white to the eye, but (1, 1) in grey and (1, 1, 1, 1) in RGB count as
    // different colours.
    EXPECT_FALSE(UIColor::whiteColor()->isEqual(UIColor::colorWithRed(1, 1, 1, 1).get()));
    EXPECT_FALSE(UIColor::redColor()->isEqual(UIColor::redColor()->colorWithAlphaComponent(0.5).get()));
    EXPECT_FALSE(UIColor::redColor()->isEqual(nullptr));

    auto copy = UIColor::colorWithCGColor(UIColor::blueColor()->CGColor());
    EXPECT_TRUE(copy->isEqual(UIColor::blueColor().get()));
    EXPECT_EQ(copy->hash(), UIColor::blueColor()->hash());
    EXPECT_FALSE(UIColor::colorWithCGColor(nullptr));
}

TEST(ColorTest, ArchivesInEitherSpace)
{
    for (const auto& color : { UIColor::colorWithWhite(0.25, 0.5), UIColor::colorWithRed(0.1, 0.2, 0.3, 0.4) }) {
        auto data = NSKeyedArchiver::archivedDataWithRootObject(color.get());
        ASSERT_TRUE(data);
        auto back = objc_cast<UIColor>(NSKeyedUnarchiver::unarchivedObjectOfClasses({ UIColor::staticClass() }, data.get()));
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->isEqual(color.get())) << back->description();
    }
}

TEST(ColorTest, ReadsBackAcrossSpaces)
{
    CGFloat r, g, b, a, w;
    EXPECT_TRUE(UIColor::grayColor()->getRed(&r, &g, &b, &a));
    EXPECT_EQ(r, 0.5);
    EXPECT_EQ(b, 0.5);
    // Red has no single grey level, so the call reports failure and its outputs are not looked at.
    EXPECT_FALSE(UIColor::redColor()->getWhite(&w, &a));
    EXPECT_TRUE(UIColor::colorWithWhite(0.3, 0.7)->getWhite(&w, &a));
    EXPECT_EQ(w, 0.3);
    EXPECT_EQ(a, 0.7);

    CGFloat h, s, v;
    // Worked through RGB this is (0.6, 0.8, 0.4): the largest channel gives 0.8, the spread 0.4 /
    // 0.8 gives 0.5. Rounding on the way is why a tolerance is used.
    UIColor::colorWithHue(0.25, 0.5, 0.8, 1)->getHue(&h, &s, &v, &a);
    EXPECT_NEAR(h, 0.25, 1e-9);
    EXPECT_NEAR(s, 0.5, 1e-9);
    EXPECT_NEAR(v, 0.8, 1e-9);
}

}
