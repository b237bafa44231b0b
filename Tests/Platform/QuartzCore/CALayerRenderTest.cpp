/*
 * Renders small layer trees into a bitmap and checks single pixels against the expected colours.
 * Each test hangs its layers under the fixture's white root, calls render() and then reads through
 * at(), which looks at the image stored by the last render(), so a render() has to come first.
 * Sample points are picked where a wrong result would show a different colour.
 */
#include "CAShapeLayer.h"
#include "CGContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t white = 0xffffffff, red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff;

Ref<CALayer> makeLayer(CGRect frame, Ref<CGColor> color)
{
    // A null colour means no background, for layers that should show only sublayers, contents or
    // delegate drawing.
    auto layer = CALayer::layer();
    layer->setFrame(frame);
    layer->setBackgroundColor(std::move(color));
    return layer;
}

// A 100 × 100 point white root rendered at scale 2; pixels are read in points.
struct CALayerRenderTest : testing::Test {
    Ref<CALayer> root = makeLayer(CGRectMake(0, 0, 100, 100), CGColor::createGray(1, 1));
    Ref<CGImage> image;

    void render()
    {
        // 200 pixels at scale 2 make 100 points. A new bitmap per call keeps an earlier render
        // from showing through.
        auto context = CGContext::createBitmap(200, 200, 2);
        root->renderInContext(context.get());
        image = CGBitmapContextCreateImage(context.get());
    }
    // The pixel at the centre of the point (x, y).
    uint32_t at(CGFloat x, CGFloat y) const
    {
        // The cast drops the fraction: at(10.6, 25) reads pixel (21, 50). Coordinates must stay
        // within 0 to below 100.
        return image->pixelAt(static_cast<size_t>(x * 2), static_cast<size_t>(y * 2));
    }
    static int channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xff); }
};

TEST_F(CALayerRenderTest, TreeDrawsBackgroundBorderRotationClipHiddenAndAlpha)
{
    // The border lies inside the frame: with width 4 it covers 10 to 14 and 36 to 40 on both axes.
    auto bordered = makeLayer(CGRectMake(10, 10, 30, 30), CGColor::createRGB(0, 1, 0, 1));
    bordered->setBorderWidth(4);
    bordered->setBorderColor(CGColor::createRGB(1, 0, 0, 1));
    root->addSublayer(bordered);

    // 20 × 6 turned a quarter: it stands 6 wide and 20 high around (70, 20).
    auto rotated = makeLayer(CGRectMake(60, 17, 20, 6), CGColor::createRGB(0, 0, 1, 1));
    // The turn is about the centre, so the box becomes x 67 to 73 and y 10 to 30.
    rotated->setAffineTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    root->addSublayer(rotated);

    auto clipper = makeLayer(CGRectMake(10, 50, 20, 20), CGColor::createGray(0.5, 1));
    clipper->setMasksToBounds(true);
    // In root space the child spans (20, 60) to (60, 100). Without the clip, (40, 75) would be
    // red.
    clipper->addSublayer(makeLayer(CGRectMake(10, 10, 40, 40), CGColor::createRGB(1, 0, 0, 1)));
    root->addSublayer(clipper);

    auto hidden = makeLayer(CGRectMake(50, 50, 10, 10), CGColor::createGray(0, 1));
    hidden->setHidden(true);
    root->addSublayer(hidden);

    auto translucent = makeLayer(CGRectMake(70, 70, 20, 20), CGColor::createGray(0, 1));
    translucent->setOpacity(0.5);
    root->addSublayer(translucent);

    render();
    EXPECT_EQ(at(5, 5), white);
    EXPECT_EQ(at(11, 11), red) << "border";
    EXPECT_EQ(at(38, 25), red) << "border";
    EXPECT_EQ(at(25, 25), green) << "inside the border";
    EXPECT_EQ(at(70, 12), blue) << "rotated layer, above its unturned box";
    EXPECT_EQ(at(62, 20), white) << "where the unturned layer would be";
    EXPECT_EQ(at(25, 65), red) << "child inside its clipping parent";
    EXPECT_EQ(at(15, 55), 0xff808080u) << "clipping parent";
    EXPECT_EQ(at(40, 75), white) << "child outside its clipping parent";
    EXPECT_EQ(at(55, 55), white) << "hidden layer";
    // Half of 255 is 127.5, so the tolerance of 2 allows for rounding.
    uint32_t blend = at(80, 80);
    EXPECT_EQ(blend >> 24, 0xffu);
    EXPECT_NEAR(channel(blend, 0), 128, 2) << "half-transparent black over white";
}

TEST_F(CALayerRenderTest, OpacityAppliesToTheGroup)
{
    // A child covering its half-transparent parent must not darken it further.
    auto parent = makeLayer(CGRectMake(0, 0, 50, 50), CGColor::createGray(0, 1));
    parent->setOpacity(0.5);
    // Blended one by one, two half-black layers would leave a quarter of the white, about 64.
    // Fading the finished group once gives about 128.
    parent->addSublayer(makeLayer(CGRectMake(0, 0, 50, 50), CGColor::createGray(0, 1)));
    root->addSublayer(parent);
    // A child with zero opacity is not drawn.
    auto invisible = makeLayer(CGRectMake(60, 0, 20, 20), CGColor::createGray(0, 1));
    invisible->setOpacity(0);
    root->addSublayer(invisible);
    render();
    EXPECT_NEAR(channel(at(25, 25), 0), 128, 2);
    EXPECT_EQ(at(70, 10), white);
}

TEST_F(CALayerRenderTest, OrderFollowsSublayersThenZPosition)
{
    root->addSublayer(makeLayer(CGRectMake(0, 0, 50, 50), CGColor::createRGB(1, 0, 0, 1)));
    root->addSublayer(makeLayer(CGRectMake(0, 0, 50, 50), CGColor::createRGB(0, 1, 0, 1)));
    render();
    EXPECT_EQ(at(25, 25), green);

    // Raising the first layer must put it on top although it was added first.
    root->sublayers()[0]->setZPosition(1);
    render();
    EXPECT_EQ(at(25, 25), red);
}

TEST_F(CALayerRenderTest, BoundsOriginShiftsSublayersAndRootKeepsItsSpace)
{
    // A scrolled parent: bounds origin (0, 20) shows its content 20 points higher.
    auto scroller = makeLayer(CGRectMake(0, 0, 100, 100), nullptr);
    // The child at y 30 lands at 30 - 20 = 10 and covers 10 to 20. Unshifted, it would cover (5,
    // 35).
    scroller->setBounds(CGRectMake(0, 20, 100, 100));
    scroller->addSublayer(makeLayer(CGRectMake(0, 30, 10, 10), CGColor::createRGB(0, 0, 1, 1)));
    root->addSublayer(scroller);
    // The root's own position and transform do not apply to its rendering.
    root->setPosition({ 500, 500 });
    // Applied to the render, these would place the root at 350 to 650, outside the bitmap.
    root->setAffineTransform(CGAffineTransformMakeScale(3, 3));
    render();
    EXPECT_EQ(at(5, 15), blue);
    EXPECT_EQ(at(5, 35), white);
}

TEST_F(CALayerRenderTest, CornerRadiusRoundsBackgroundAndClip)
{
    auto rounded = makeLayer(CGRectMake(0, 0, 40, 40), CGColor::createRGB(1, 0, 0, 1));
    rounded->setCornerRadius(15);
    rounded->setMasksToBounds(true);
    // The child fills the whole square, so only a rounded clip keeps it out of the corner. (1, 1)
    // is about 19.8 from the arc's centre (15, 15), beyond the radius of 15.
    rounded->addSublayer(makeLayer(CGRectMake(0, 0, 40, 40), CGColor::createRGB(0, 1, 0, 1)));
    root->addSublayer(rounded);
    render();
    EXPECT_EQ(at(1, 1), white);
    EXPECT_EQ(at(20, 20), green);
    EXPECT_EQ(at(20, 1), green);
}

TEST_F(CALayerRenderTest, ShapeLayerOutlineAndFilledOval)
{
    // The overlay's outline: a red rectangle path, clear fill, default width.
    auto outline = CAShapeLayer::layer();
    outline->setStrokeColor(CGColor::createRGB(1, 0, 0, 1));
    outline->setFillColor(CGColor::createGray(0, 0));
    // A line of width 1 centred on 10.5 covers 10 to 11, two whole pixels at scale 2, so the
    // samples are pure red.
    auto rect = CGPathCreateWithRect(CGRectMake(10.5, 10.5, 30, 30), nullptr);
    outline->setPath(rect.get());
    root->addSublayer(outline);

    // A touch circle: an oval in a 30 × 30 square, filled blue, no stroke.
    auto circle = CAShapeLayer::layer();
    circle->setFillColor(CGColor::createRGB(0, 0, 1, 1));
    // The centre is (70, 70) and the radius 15; (57, 57) is about 18.4 away.
    auto oval = CGPathCreateWithEllipseInRect(CGRectMake(55, 55, 30, 30), nullptr);
    circle->setPath(oval.get());
    root->addSublayer(circle);
    // The layer keeps a copy of the path.
    CGPathAddRect(oval.get(), nullptr, CGRectMake(0, 60, 5, 5));

    render();
    EXPECT_EQ(at(10.6, 25), red) << "left edge of the outline";
    EXPECT_EQ(at(25, 40.6), red) << "bottom edge of the outline";
    EXPECT_EQ(at(25, 25), white) << "inside the outline";
    EXPECT_EQ(at(70, 70), blue) << "centre of the circle";
    EXPECT_EQ(at(57, 57), white) << "corner of the square, outside the circle";
    EXPECT_EQ(at(2, 62), white) << "later change to the path";
    EXPECT_EQ(outline->lineWidth(), 1);
}

struct FillingDelegate : CALayerDelegate {
    int calls = 0;
    void drawLayerInContext(CALayer*, CGContext* context) override
    {
        ++calls;
        CGContextSaveGState(context); // left unbalanced on purpose
        CGContextSetRGBFillColor(context, 0, 0, 1, 1);
        CGContextFillRect(context, CGRectMake(-50, -50, 200, 200));
    }
};

TEST_F(CALayerRenderTest, DelegateDrawsInsideTheBoundsBeforeSublayers)
{
    FillingDelegate delegate;
    auto layer = makeLayer(CGRectMake(20, 20, 20, 20), nullptr);
    layer->setDelegate(&delegate);
    layer->addSublayer(makeLayer(CGRectMake(0, 0, 5, 5), CGColor::createRGB(1, 0, 0, 1)));
    root->addSublayer(layer);
    // If the delegate's extra save left the layer's offset in place, this square would land at
    // (20, 20) and (5, 5) would stay white.
    auto after = makeLayer(CGRectMake(0, 0, 10, 10), CGColor::createRGB(0, 1, 0, 1));
    root->addSublayer(after);
    render();
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(at(30, 30), blue);
    EXPECT_EQ(at(22, 22), red);
    EXPECT_EQ(at(45, 45), white) << "the delegate's drawing stops at the bounds";
    EXPECT_EQ(at(5, 5), green) << "drawing after an unbalanced save is in the right place";
    // The root still holds the layer when this body ends, but the delegate lives on the stack, so
    // it is detached here.
    layer->setDelegate(nullptr);
}

TEST_F(CALayerRenderTest, SingularTransformHidesTheLayer)
{
    auto flat = makeLayer(CGRectMake(0, 0, 50, 50), CGColor::createGray(0, 1));
    // A scale of 0 squeezes the width to nothing and leaves a matrix without an inverse.
    flat->setAffineTransform(CGAffineTransformMakeScale(0, 1));
    root->addSublayer(flat);
    render();
    EXPECT_EQ(at(25, 25), white);
}

TEST_F(CALayerRenderTest, ContentsImageStretchesOverTheBounds)
{
    auto source = CGContext::createBitmap(1, 1, 1);
    CGContextSetRGBFillColor(source.get(), 1, 0, 0, 1);
    CGContextFillRect(source.get(), CGRectMake(0, 0, 1, 1));
    auto layer = makeLayer(CGRectMake(10, 10, 20, 20), nullptr);
    layer->setContents(CGBitmapContextCreateImage(source.get()));
    root->addSublayer(layer);
    render();
    EXPECT_EQ(at(20, 20), red);
    EXPECT_EQ(at(35, 20), white);
}

}
