/*
 * Checks the stack of current drawing contexts and the pictures made through it. Pushed contexts
 * and image contexts share one stack, but only an image context can yield an image or be removed
 * by the matching end call. Tests fetch the image before ending its context, then check single
 * pixels at the edges of what was drawn. The stack and the screen scale provider outlive a test,
 * so each test leaves them as it found them.
 */
#include "CGContext.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "OpaquePixels.h"
#include "UIImage.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

TEST(GraphicsTest, PushedContextsNest)
{
    // This holds only if earlier tests in the same process balanced their pushes and pops.
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    auto a = CGContext::createBitmap(1, 1);
    auto b = CGContext::createBitmap(1, 1);
    UIGraphicsPushContext(a.get());
    UIGraphicsPushContext(b.get());
    EXPECT_EQ(UIGraphicsGetCurrentContext(), b.get());
    UIGraphicsPopContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), a.get());
    UIGraphicsPopContext();
    UIGraphicsPopContext(); // one too many is harmless
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
}

TEST(GraphicsTest, ImageContextAtAScale)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 5), false, 3);
    CGContext* context = UIGraphicsGetCurrentContext();
    ASSERT_TRUE(context);
    UIColor::redColor()->setFill();
    // Five points at scale 3 are 15 pixels, so column 14 is the last red one and column 15 the
    // first left clear.
    UIRectFill(CGRectMake(0, 0, 5, 5));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);

    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(10, 5));
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), 30u);
    EXPECT_EQ(CGImageGetHeight(image->CGImage()), 15u);
    EXPECT_EQ(image->CGImage()->pixelAt(14, 7), kRedPixel);
    EXPECT_EQ(image->CGImage()->pixelAt(15, 7), 0u) << "not opaque: undrawn pixels stay clear";
}

TEST(GraphicsTest, ScaleZeroIsTheScreenScale)
{
    UIGraphicsSetMainScreenScaleProvider([] { return 3.0; });
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(2, 2), true, 0);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // The provider is reset before the first ASSERT, so a failure there cannot leave a scale of 3
    // to later tests.
    UIGraphicsSetMainScreenScaleProvider(nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(image->CGImage()->pixelAt(1, 1), 0xff000000u) << "opaque: undrawn pixels are black";
    EXPECT_EQ(UIGraphicsMainScreenScale(), 2) << "the default without a screen";
}

TEST(GraphicsTest, ImageContextsStackOverPushedOnes)
{
    auto outer = CGContext::createBitmap(1, 1);
    UIGraphicsPushContext(outer.get());
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext()) << "a pushed context is not an image context";
    UIGraphicsEndImageContext(); // not an image context: left in place
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer.get());

    // With zero width there is no bitmap, yet the call still takes a place on the stack: the
    // current context becomes null instead of outer, and the end call brings outer back.
    UIGraphicsBeginImageContext(CGSizeMake(0, 10));
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr) << "an empty image context draws nothing";
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
    // Drawing with no current context must do nothing rather than crash.
    UIRectFill(CGRectMake(0, 0, 1, 1));
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer.get());
    UIGraphicsPopContext();
}

TEST(GraphicsTest, BezierPathsDrawIntoTheCurrentContext)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 40), false, 1);
    UIColor::blueColor()->setFill();
    UIBezierPath::bezierPathWithOvalInRect(CGRectMake(0, 0, 20, 20))->fill();
    UIColor::redColor()->setStroke();
    auto line = UIBezierPath::bezierPath();
    line->moveToPoint({ 20, 30 });
    line->addLineToPoint({ 40, 30 });
    // The stroke is centred on y = 30, so a width of 4 covers y 28 to 32: row 29 is red and row 26
    // is untouched.
    line->setLineWidth(4);
    line->stroke();
    // A UIKit arc from 0 to pi clockwise passes below its centre (y down).
    auto arc = UIBezierPath::bezierPathWithArcCenter({ 30, 10 }, 5, 0, std::numbers::pi, true);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();

    EXPECT_EQ(image->CGImage()->pixelAt(10, 10), kBluePixel);
    // The pixel centre (1.5, 1.5) is about 12 points from the oval's centre, outside its radius of
    // 10.
    EXPECT_EQ(image->CGImage()->pixelAt(1, 1), 0u);
    EXPECT_EQ(image->CGImage()->pixelAt(30, 29), kRedPixel);
    EXPECT_EQ(image->CGImage()->pixelAt(30, 26), 0u);
    // The arc is only measured, not drawn. With centre y 10 and radius 5 it spans y 10 to 15;
    // containsPoint treats it as closed by its chord, so (30, 12) is inside and (30, 8) is not.
    EXPECT_NEAR(arc->bounds().origin.y, 10, 1e-6);
    EXPECT_NEAR(arc->bounds().size.height, 5, 1e-6);
    EXPECT_TRUE(arc->containsPoint({ 30, 12 }));
    EXPECT_FALSE(arc->containsPoint({ 30, 8 }));
}

}
