/*
 * Draws into small bitmap contexts and reads single pixels back to check fills, strokes, clips,
 * blending, transforms and saved state. The fixture gives a test a fresh 40 × 40 pixel context
 * whose base transform doubles points, so shapes are given in points and probes in pixels: point 5
 * is pixel 10. Drawing changes the context's current state, so the order of calls within a test
 * matters. Tests that need a clean surface midway make a second context of their own.
 */
#include "CGContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Takes a new image of the whole context for the one pixel, so it sees the drawing done up to this
// call. The coordinates are pixels and ignore the context's transform.
uint32_t pixel(CGContext* context, size_t x, size_t y)
{
    return CGBitmapContextCreateImage(context)->pixelAt(x, y);
}

// Laid out as 0xAARRGGBB; the exact matches hold only for pixels a shape covers fully, since an
// edge pixel may be blended.
constexpr uint32_t red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, clear = 0;

// A 20 × 20 point context at scale 2 (40 × 40 pixels).
struct CGContextTest : testing::Test {
    Ref<CGContext> context = CGContext::createBitmap(40, 40, 2);
    // Initialised from `context`, so it must stay declared after it; it borrows the pointer and
    // owns nothing.
    CGContext* c = context.get();
};

TEST_F(CGContextTest, BitmapIsSizedInPixelsAndScaledToPoints)
{
    EXPECT_EQ(CGBitmapContextGetWidth(c), 40u);
    EXPECT_EQ(CGBitmapContextGetHeight(c), 40u);
    // 40 pixels of 4 bytes make 160; a row may be longer through padding, hence no exact match.
    EXPECT_GE(CGBitmapContextGetBytesPerRow(c), 160u);
    CGAffineTransform ctm = CGContextGetCTM(c);
    EXPECT_EQ(ctm.a, 2);
    EXPECT_EQ(ctm.d, 2);

    CGContextSetRGBFillColor(c, 1, 0, 0, 1);
    // 5 points at scale 2 cover pixels 0 to 9, so (9, 9) is the last one filled and (10, 10) the
    // first outside.
    CGContextFillRect(c, CGRectMake(0, 0, 5, 5));
    EXPECT_EQ(pixel(c, 9, 9), red);
    EXPECT_EQ(pixel(c, 10, 10), clear);
}

TEST_F(CGContextTest, RefusesUnusableBitmaps)
{
    // Refused in turn: no width, a scale of zero, a width that is too large, and a scale that is
    // not a number.
    EXPECT_FALSE(CGContext::createBitmap(0, 10, 1));
    EXPECT_FALSE(CGContext::createBitmap(10, 10, 0));
    EXPECT_FALSE(CGContext::createBitmap(100000, 10, 1));
    EXPECT_FALSE(CGContext::createBitmap(10, 10, NAN));
    // Functions on a null context do nothing.
    CGContextFillRect(nullptr, CGRectMake(0, 0, 1, 1));
    EXPECT_EQ(CGBitmapContextGetData(nullptr), nullptr);
    EXPECT_FALSE(CGBitmapContextCreateImage(nullptr));
}

TEST_F(CGContextTest, SaveAndRestoreCoverColoursAndTransform)
{
    CGContextSetFillColorWithColor(c, CGColor::createRGB(0, 0, 1, 1).get());
    CGContextSaveGState(c);
    CGContextSetFillColorWithColor(c, CGColor::createRGB(1, 0, 0, 1).get());
    CGContextTranslateCTM(c, 10, 0);
    // Drawn with the inner state: 10 points across is pixel 20, so the red square covers x 20 to
    // 29. The same rectangle after the restore lands at 0 to 9 in blue, which shows that both
    // colour and transform came back.
    CGContextFillRect(c, CGRectMake(0, 0, 5, 5));
    CGContextRestoreGState(c);
    CGContextFillRect(c, CGRectMake(0, 0, 5, 5));
    EXPECT_EQ(pixel(c, 22, 2), red);
    EXPECT_EQ(pixel(c, 2, 2), blue);
    // An extra restore is harmless.
    CGContextRestoreGState(c);
    // Still blue and still at scale 2 after the surplus restore: y of 10 points starts at pixel
    // 20, so the probe at row 22 is inside.
    CGContextFillRect(c, CGRectMake(0, 10, 5, 5));
    EXPECT_EQ(pixel(c, 2, 22), blue);
}

TEST_F(CGContextTest, TransformsMoveDrawing)
{
    // Each probe lies where the 4-point square covers 8 × 8 pixels only once it is transformed.
    // Scaled by 3 it spans 4 × 3 × 2 = 24 pixels, so (20, 20) is filled; moved down 15 points it
    // spans rows 30 to 37, so row 32 is.
    struct Case {
        const char* name;
        void (*apply)(CGContext*);
        size_t x, y;
    } cases[] = {
        { "translate", [](CGContext* c) { CGContextTranslateCTM(c, 10, 10); }, 22, 22 },
        { "scale", [](CGContext* c) { CGContextScaleCTM(c, 3, 3); }, 20, 20 },
        // A quarter turn sends +x to +y and +y to -x: the square lands at x in [6, 10).
        { "rotate", [](CGContext* c) { CGContextTranslateCTM(c, 10, 0); CGContextRotateCTM(c, std::numbers::pi / 2); }, 16, 4 },
        { "concat", [](CGContext* c) { CGContextConcatCTM(c, CGAffineTransformMake(1, 0, 0, 1, 0, 15)); }, 2, 32 },
    };
    for (const auto& test : cases) {
        // A context per case, as transforms accumulate and one case would shift the next.
        auto ctx = CGContext::createBitmap(40, 40, 2);
        test.apply(ctx.get());
        CGContextSetRGBFillColor(ctx.get(), 0, 1, 0, 1);
        CGContextFillRect(ctx.get(), CGRectMake(0, 0, 4, 4));
        EXPECT_EQ(pixel(ctx.get(), test.x, test.y), green) << test.name;
        // Row 39 is below even the "concat" square, which ends at row 37.
        EXPECT_EQ(pixel(ctx.get(), 1, 39), clear) << test.name;
    }
}

TEST_F(CGContextTest, SingularTransformsAreIgnored)
{
    // Neither matrix can be inverted. Were one applied, the square would collapse; ignored, the
    // scale of 2 stays and the square covers pixels 0 to 9.
    CGContextScaleCTM(c, 0, 1);
    CGContextConcatCTM(c, CGAffineTransformMake(0, 0, 0, 0, 0, 0));
    CGContextSetRGBFillColor(c, 1, 0, 0, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 5, 5));
    EXPECT_EQ(pixel(c, 2, 2), red);
}

TEST_F(CGContextTest, StrokesAndOvals)
{
    CGContextSetStrokeColorWithColor(c, CGColor::createRGB(1, 0, 0, 1).get());
    CGContextSetLineWidth(c, 2);
    // The line is centred on the rectangle's edge: width 2 around x = 2 covers points 1 to 3,
    // which are pixels 2 to 5.
    CGContextStrokeRect(c, CGRectMake(2, 2, 16, 16));
    EXPECT_EQ(pixel(c, 4, 20), red); // on the left edge
    EXPECT_EQ(pixel(c, 20, 20), clear); // inside

    auto ctx = CGContext::createBitmap(40, 40, 2);
    CGContextSetGrayFillColor(ctx.get(), 1, 1);
    CGContextFillEllipseInRect(ctx.get(), CGRectMake(0, 0, 20, 20));
    EXPECT_EQ(pixel(ctx.get(), 20, 20), 0xffffffffu);
    EXPECT_EQ(pixel(ctx.get(), 1, 1), clear); // the corner is outside the oval
    EXPECT_EQ(pixel(ctx.get(), 20, 1), 0xffffffffu);
}

TEST_F(CGContextTest, ClipLimitsFilling)
{
    CGContextClipToRect(c, CGRectMake(0, 0, 10, 20));
    CGContextSetRGBFillColor(c, 0, 0, 1, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 20, 20));
    EXPECT_EQ(pixel(c, 10, 10), blue);
    EXPECT_EQ(pixel(c, 30, 10), clear);
    // The box is answered in points of the current transform, so the width is 10 and not 20
    // pixels.
    CGRect box = CGContextGetClipBoundingBox(c);
    EXPECT_EQ(box, CGRectMake(0, 0, 10, 20));
}

TEST_F(CGContextTest, AlphaBlendsOverWhatIsThere)
{
    CGContextSetRGBFillColor(c, 1, 1, 1, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 20, 20));
    // The context's alpha multiplies with the colour's own, and setting an opaque colour
    // afterwards must not reset it. Black at half strength over white gives 255 × 0.5 = 127.5,
    // while the result stays opaque.
    CGContextSetAlpha(c, 0.5);
    CGContextSetRGBFillColor(c, 0, 0, 0, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 20, 20));
    uint32_t p = pixel(c, 5, 5);
    EXPECT_EQ(p >> 24, 0xffu);
    EXPECT_NEAR(static_cast<int>(p & 0xff), 128, 2);
}

TEST_F(CGContextTest, PathsFillWithEitherRule)
{
    CGContextSetRGBFillColor(c, 1, 0, 0, 1);
    CGContextAddRect(c, CGRectMake(0, 0, 20, 20));
    // The inner rectangle covers pixels 10 to 29. A point there is enclosed twice, an even number,
    // so the even-odd rule leaves it empty; (4, 4) is enclosed once and is filled.
    CGContextAddRect(c, CGRectMake(5, 5, 10, 10));
    EXPECT_FALSE(CGContextIsPathEmpty(c));
    CGContextEOFillPath(c);
    // Filling consumes the current path; otherwise the next fill would paint these rectangles
    // again.
    EXPECT_TRUE(CGContextIsPathEmpty(c));
    EXPECT_EQ(pixel(c, 20, 20), clear); // the hole
    EXPECT_EQ(pixel(c, 4, 4), red);

    auto path = CGPathCreateMutable();
    CGPathMoveToPoint(path.get(), nullptr, 0, 0);
    CGPathAddLineToPoint(path.get(), nullptr, 20, 0);
    CGPathAddLineToPoint(path.get(), nullptr, 0, 20);
    CGPathCloseSubpath(path.get());
    auto ctx = CGContext::createBitmap(40, 40, 2);
    CGContextAddPath(ctx.get(), path.get());
    CGContextSetRGBFillColor(ctx.get(), 0, 1, 0, 1);
    CGContextFillPath(ctx.get());
    EXPECT_EQ(pixel(ctx.get(), 4, 4), green);
    // Pixel 36 is point 18, and 18 + 18 lies beyond the slanted side, where x + y = 20.
    EXPECT_EQ(pixel(ctx.get(), 36, 36), clear);
}

TEST_F(CGContextTest, DrawImageScalesIntoTheRectUpright)
{
    // A 2 × 2 pixel image: top row red, bottom row blue.
    auto source = CGContext::createBitmap(2, 2, 1);
    CGContextSetRGBFillColor(source.get(), 1, 0, 0, 1);
    CGContextFillRect(source.get(), CGRectMake(0, 0, 2, 1));
    CGContextSetRGBFillColor(source.get(), 0, 0, 1, 1);
    CGContextFillRect(source.get(), CGRectMake(0, 1, 2, 1));
    auto image = CGBitmapContextCreateImage(source.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(CGImageGetWidth(image.get()), 2u);

    // Each source row is stretched over 20 pixel rows. The probes at rows 5 and 35 keep away from
    // the seam at row 20, where scaling may mix the two colours.
    CGContextDrawImage(c, CGRectMake(0, 0, 20, 20), image.get());
    EXPECT_EQ(pixel(c, 20, 5), red);
    EXPECT_EQ(pixel(c, 20, 35), blue);

    // The image is a snapshot: later drawing into its context leaves it alone.
    CGContextSetRGBFillColor(source.get(), 0, 1, 0, 1);
    CGContextFillRect(source.get(), CGRectMake(0, 0, 2, 2));
    EXPECT_EQ(image->pixelAt(0, 0), red);
}

TEST_F(CGContextTest, UnbalancedSavesCanBeUndone)
{
    size_t depth = c->gstateDepth();
    CGContextSaveGState(c);
    CGContextTranslateCTM(c, 5, 5);
    CGContextSaveGState(c);
    // Drops both open saves at once, and with them the translation, leaving just the base scale of
    // 2.
    c->restoreGStateToDepth(depth);
    EXPECT_EQ(CGContextGetCTM(c), CGAffineTransformMakeScale(2, 2));
}

}
