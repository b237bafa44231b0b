/*
 * Renders small view trees into an offscreen bitmap and compares single pixels with the colours
 * they should have. A test adds subviews to the fixture's root, calls render() once the tree is
 * complete, and then samples the result with at(). The image is a snapshot: a view changed after
 * render() shows up only when render() runs again. Coordinates in the tests are points in the root
 * view, and at() turns them into pixels.
 */
#include "CGContext.h"
#include "UIBezierPath.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "OpaquePixels.h"
#include "UIImage.h"
#include "UIView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Draws a blue oval over its whole bounds, wherever those are.
class OvalView : public UIView {
public:
    using UIView::UIView;
    // Null until drawRect runs, so a view that was never asked to draw can't pass for one that was
    // given its bounds.
    CGRect drawnRect = CGRectNull;
    void drawRect(CGRect rect) override
    {
        drawnRect = rect;
        UIColor::blueColor()->setFill();
        UIBezierPath::bezierPathWithOvalInRect(bounds())->fill();
    }
};

Ref<UIView> makeView(CGRect frame, Ref<UIColor> color)
{
    auto view = make<UIView>(frame);
    view->setBackgroundColor(color.get());
    return view;
}

// A 100 × 100 point white view tree rendered at scale 2, read in points.
struct RenderViewTest : testing::Test {
    Ref<UIView> root = makeView(CGRectMake(0, 0, 100, 100), UIColor::whiteColor());
    Ref<UIImage> image;

    // Returns void because the ASSERT macros leave the function with a bare return.
    void render()
    {
        UIGraphicsBeginImageContextWithOptions(root->bounds().size, false, 2);
        root->layer()->renderInContext(UIGraphicsGetCurrentContext());
        image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        ASSERT_TRUE(image);
        // 100 points at scale 2 make 200 pixels.
        ASSERT_EQ(CGImageGetWidth(image->CGImage()), 200u);
    }
    // At (25, 25) this reads pixel (50, 50). Both coordinates must be at least 0 and below 100 to
    // stay in the image.
    uint32_t at(CGFloat x, CGFloat y) const { return image->CGImage()->pixelAt(static_cast<size_t>(x * 2), static_cast<size_t>(y * 2)); }
};

TEST_F(RenderViewTest, ViewTreeAtScaleTwo)
{
    auto bordered = makeView(CGRectMake(10, 10, 30, 30), UIColor::greenColor());
    bordered->layer()->setBorderWidth(3);
    bordered->layer()->setBorderColor(UIColor::redColor()->CGColor());
    root->addSubview(bordered.get());

    auto rotated = makeView(CGRectMake(60, 17, 20, 6), UIColor::blueColor());
    // The turn is about the centre, (70, 20), so the 20 × 6 view ends up covering x 67 to 73 and y
    // 10 to 30.
    rotated->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    root->addSubview(rotated.get());

    auto clipper = makeView(CGRectMake(10, 50, 20, 20), UIColor::grayColor());
    clipper->setClipsToBounds(true);
    // In root coordinates the child spans (20, 60) to (60, 100), but its parent ends at (30, 70).
    auto child = makeView(CGRectMake(10, 10, 40, 40), UIColor::redColor());
    clipper->addSubview(child.get());
    root->addSubview(clipper.get());

    auto hidden = makeView(CGRectMake(50, 50, 10, 10), UIColor::blackColor());
    hidden->setHidden(true);
    root->addSubview(hidden.get());

    auto translucent = makeView(CGRectMake(70, 70, 20, 20), UIColor::blackColor());
    translucent->setAlpha(0.5);
    root->addSubview(translucent.get());

    render();
    EXPECT_EQ(at(5, 5), kWhitePixel) << "background";
    EXPECT_EQ(at(11, 11), kRedPixel) << "border";
    EXPECT_EQ(at(25, 25), kGreenPixel) << "bordered view inside its border";
    EXPECT_EQ(at(70, 12), kBluePixel) << "rotated view";
    EXPECT_EQ(at(62, 20), kWhitePixel) << "where the unrotated view would be";
    EXPECT_EQ(at(25, 65), kRedPixel) << "child inside its clipping parent";
    EXPECT_EQ(at(40, 75), kWhitePixel) << "child outside its clipping parent";
    EXPECT_EQ(at(55, 55), kWhitePixel) << "hidden view";
    // Half of white's 255 is about 128; the tolerance of 2 leaves room for rounding.
    uint32_t blend = at(80, 80);
    EXPECT_EQ(blend >> 24, 0xffu);
    EXPECT_NEAR(static_cast<int>(blend & 0xff), 128, 2) << "half-transparent black over kWhitePixel";
}

TEST_F(RenderViewTest, DrawRectDrawsInTheViewsOwnSpace)
{
    auto oval = make<OvalView>(CGRectMake(20, 20, 40, 40));
    root->addSubview(oval.get());
    // A subview above the drawn content.
    auto cover = makeView(CGRectMake(0, 0, 10, 10), UIColor::redColor());
    oval->addSubview(cover.get());
    render();
    EXPECT_EQ(oval->drawnRect, CGRectMake(0, 0, 40, 40));
    EXPECT_EQ(at(40, 40), kBluePixel);
    // This is (2, 38) in the oval's space, about 25 points from its centre, while the radius is
    // 20.
    EXPECT_EQ(at(22, 58), kWhitePixel) << "corner outside the oval";
    EXPECT_EQ(at(22, 22), kRedPixel) << "subviews draw over the view's content";
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr) << "the view's context is popped again";
}

}
