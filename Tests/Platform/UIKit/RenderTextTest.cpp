#include "InkTestSupport.h"

#include "CGContext.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UITextRendering.h"

#include <gtest/gtest.h>

namespace {

// The box around every pixel with ink in it; null when nothing was drawn.
CGRect inkBox(const CGImage* image)
{
    return uikit_test::inkBox(image, [](uint32_t pixel) { return pixel >> 24 > 0x40; });
}

struct RenderTextTest : testing::Test {
    Ref<UIFont> font = UIFont::fontWithName("Helvetica", 16);

    Ref<UIImage> draw(const std::string& text, CGRect rect, UITextStyle style)
    {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(200, 100), false, 1);
        UITextDrawInRect(text, rect, style);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }
};

TEST_F(RenderTextTest, MeasuresGrowWithTextAndWrap)
{
    UITextStyle style { .font = font.get() };
    CGSize unbounded { 0, 0 };
    CGSize one = UITextSize("Hello", style, unbounded);
    CGSize two = UITextSize("Hello Hello", style, unbounded);
    EXPECT_GT(one.width, 20);
    EXPECT_GT(two.width, 1.8 * one.width);
    EXPECT_EQ(one.height, two.height);
    EXPECT_GE(one.height, 16);
    EXPECT_LE(one.height, 24);

    CGSize wrapped = UITextSize("Hello Hello Hello", style, { one.width + 4, 0 });
    EXPECT_LE(wrapped.width, one.width + 4);
    EXPECT_GE(wrapped.height, 3 * one.height - 1);

    style.numberOfLines = 1;
    style.lineBreakMode = NSLineBreakByTruncatingTail;
    CGSize truncated = UITextSize("Hello Hello Hello", style, { one.width + 4, 0 });
    EXPECT_EQ(truncated.height, one.height);

    auto bigger = UIFont::fontWithName("Helvetica", 32);
    EXPECT_GT(UITextSize("Hello", { .font = bigger.get() }, unbounded).height, 1.8 * one.height);
    EXPECT_EQ(UITextSize("", style, unbounded).width, 0);
}

TEST_F(RenderTextTest, DrawsInkInTheColourWithinTheRect)
{
    auto image = draw("Hello", CGRectMake(20, 30, 150, 40), { .font = font.get(), .color = UIColor::redColor()->CGColor() });
    CGRect ink = inkBox(image->CGImage());
    ASSERT_FALSE(CGRectIsNull(ink));
    EXPECT_TRUE(CGRectContainsRect(CGRectMake(20, 30, 150, 40), ink)) << NSStringFromCGRect(ink);
    EXPECT_LT(ink.origin.x, 24);
    EXPECT_LT(ink.origin.y, 36);
    // The densest pixel of the word is the colour asked for.
    uint32_t best = 0;
    for (size_t y = 30; y < 70; ++y)
        for (size_t x = 20; x < 170; ++x)
            best = std::max(best, image->CGImage()->pixelAt(x, y));
    EXPECT_EQ(best, 0xffff0000u);
}

TEST_F(RenderTextTest, AlignmentPlacesTheLine)
{
    CGRect rect = CGRectMake(0, 0, 200, 30);
    CGRect left = inkBox(draw("Hi", rect, { .font = font.get(), .alignment = NSTextAlignmentLeft })->CGImage());
    CGRect centre = inkBox(draw("Hi", rect, { .font = font.get(), .alignment = NSTextAlignmentCenter })->CGImage());
    CGRect right = inkBox(draw("Hi", rect, { .font = font.get(), .alignment = NSTextAlignmentRight })->CGImage());
    EXPECT_LT(CGRectGetMaxX(left), 40);
    EXPECT_NEAR(CGRectGetMidX(centre), 100, 4);
    EXPECT_GT(right.origin.x, 160);
}

TEST_F(RenderTextTest, CutAtTheBottomOfTheRect)
{
    std::string text = "one two three four five six seven eight nine ten eleven twelve";
    CGRect ink = inkBox(draw(text, CGRectMake(0, 0, 60, 25), { .font = font.get() })->CGImage());
    EXPECT_LE(CGRectGetMaxY(ink), 25);
    EXPECT_LE(CGRectGetMaxX(ink), 60);
}

TEST_F(RenderTextTest, BadBytesAndMissingPiecesAreSafe)
{
    std::string bad = "ok \xff\xfe bad";
    EXPECT_GT(UITextSize(bad, { .font = font.get() }, { 0, 0 }).width, 0);
    EXPECT_FALSE(CGRectIsNull(inkBox(draw(bad, CGRectMake(0, 0, 200, 30), {})->CGImage()))) << "default font and colour";
    EXPECT_EQ(UITextDrawInRect("no context", CGRectMake(0, 0, 10, 10), {}), CGSizeZero);
    // Drawn at a point: one line, not wrapped.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(300, 50), false, 1);
    CGSize size = UITextDrawAtPoint("a long line that is not wrapped", { 5, 5 }, { .font = font.get() });
    UIGraphicsEndImageContext();
    EXPECT_GT(size.width, 150);
    EXPECT_LT(size.height, 25);
}

}
