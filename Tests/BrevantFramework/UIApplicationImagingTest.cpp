/*
 * Checks application screenshots by reading single pixels, and the comparison of windows by level.
 * The fixture lays out coloured boxes in several windows so that stacking, hiding and turning each
 * change the colour at some known point. A test then asks for a screenshot at an interface
 * orientation and looks at its size and at those points. Screen scale, visible windows and the key
 * window belong to the whole process, so what is changed is set back afterwards.
 */
#include "UIKitTestSupport.h"

#include "CGImage.h"
#include "NSLog.h"
#include "UIApplication+Imaging.h"
#include "UIColor.h"
#include "UIScreen.h"
#include "UIWindow+BVComparitor.h"

#include <gtest/gtest.h>

namespace {

// Alpha stands in the top byte, followed by red, green and blue, which is the form the pixel
// reader's results are compared in.
constexpr uint32_t white = 0xffffffff, red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, yellow = 0xffffff00;

// The parent keeps the view, so callers may drop the returned reference. The frame is in the
// parent's coordinates.
Ref<UIView> addBox(UIView* parent, CGRect frame, Ref<UIColor> color)
{
    auto view = make<UIView>(frame);
    view->setBackgroundColor(color.get());
    parent->addSubview(view.get());
    return view;
}

// A white main window with a red corner and a green box, a second window
// with a blue box, an alert-level window whose yellow box lies over the
// green one, and a hidden magenta window above everything. At scale 1, so a
// pixel is a point.
class ScreenshotTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below colour and fill the window it
        // provides.
        UIKitTest::SetUp();
        UIScreen::mainScreen()->setScale(1);
        window->setBackgroundColor(UIColor::whiteColor().get());
        addBox(window.get(), CGRectMake(0, 0, 20, 20), UIColor::redColor());
        addBox(window.get(), CGRectMake(0, 280, 100, 100), UIColor::greenColor());

        second = make<UIWindow>(CGRectMake(0, 0, 320, 568));
        // A clear background lets the windows below show through outside the box; an opaque one
        // would cover the red and green probes.
        second->setBackgroundColor(UIColor::clearColor().get());
        addBox(second.get(), CGRectMake(250, 500, 50, 50), UIColor::blueColor());
        second->setHidden(false);

        // Shown before the others, yet drawn over them by its level.
        alert = make<UIWindow>(CGRectMake(0, 0, 320, 568));
        alert->setWindowLevel(UIWindowLevelAlert);
        alert->setBackgroundColor(UIColor::clearColor().get());
        // Covers x 20 to 80 and y 300 to 360, well inside the green box, so (10, 290) stays green
        // while (50, 330) turns yellow.
        addBox(alert.get(), CGRectMake(20, 300, 60, 60), UIColor::yellowColor());
        alert->setHidden(false);

        // Never shown, since a new window starts out hidden. It fills the screen above the alert
        // level, so drawing it by mistake would turn the probes magenta.
        hidden = make<UIWindow>(CGRectMake(0, 0, 320, 568));
        hidden->setWindowLevel(UIWindowLevelAlert + 1);
        hidden->setBackgroundColor(UIColor::magentaColor().get());
    }
    void TearDown() override
    {
        second->setHidden(true);
        alert->setHidden(true);
        UIScreen::mainScreen()->setScale(2);
        UIKitTest::TearDown();
    }

    // Takes pixels, not points: at scale 2 the caller has to double the coordinates.
    uint32_t at(const UIImage* image, size_t x, size_t y) { return image->CGImage()->pixelAt(x, y); }

    Ref<UIWindow> second, alert, hidden;
    // Takes in what is logged while the windows are drawn, for the length of a test.
    ScopedLogCapture quiet;
};

}

TEST_F(ScreenshotTest, WindowsUprightInEveryOrientation)
{
    struct Probe {
        const char* what;
        CGPoint portrait;
        uint32_t colour;
    };
    const Probe probes[] = {
        { "red corner", { 10, 10 }, red },
        { "green box", { 10, 290 }, green },
        { "alert over the green box", { 50, 330 }, yellow },
        { "second window's box", { 275, 525 }, blue },
        { "main background, no hidden window", { 300, 20 }, white },
    };
    struct Case {
        UIInterfaceOrientation orientation;
        size_t width, height;
        // Where a portrait point lands on the canvas.
        CGPoint (*place)(CGPoint);
    };
    // The green probe at (10, 290) shows the mappings: it lands at (310, 278) upside down, at
    // (290, 310) for landscape right and at (278, 10) for landscape left. The landscape canvases
    // swap width and height.
    const Case cases[] = {
        { UIInterfaceOrientationPortrait, 320, 568, [](CGPoint p) { return p; } },
        { UIInterfaceOrientationPortraitUpsideDown, 320, 568, [](CGPoint p) { return CGPointMake(320 - p.x, 568 - p.y); } },
        { UIInterfaceOrientationLandscapeRight, 568, 320, [](CGPoint p) { return CGPointMake(p.y, 320 - p.x); } },
        { UIInterfaceOrientationLandscapeLeft, 568, 320, [](CGPoint p) { return CGPointMake(568 - p.y, p.x); } },
    };
    for (const Case& c : cases) {
        Ref<UIImage> image = Imaging::appScreenshotAtOrientation(c.orientation);
        ASSERT_TRUE(image) << c.orientation;
        ASSERT_EQ(CGImageGetWidth(image->CGImage()), c.width) << c.orientation;
        ASSERT_EQ(CGImageGetHeight(image->CGImage()), c.height) << c.orientation;
        for (const Probe& probe : probes) {
            // The probes lie at least 10 points from the edges, so each mapped point stays on the
            // canvas, and the whole numbers make the casts exact.
            CGPoint p = c.place(probe.portrait);
            EXPECT_EQ(at(image.get(), static_cast<size_t>(p.x), static_cast<size_t>(p.y)), probe.colour)
                << probe.what << " in orientation " << c.orientation;
        }
    }
}

TEST_F(ScreenshotTest, ScaleFollowsTheScreen)
{
    UIScreen::mainScreen()->setScale(2);
    Ref<UIImage> image = Imaging::appScreenshotAtOrientation(UIInterfaceOrientationLandscapeLeft);
    ASSERT_TRUE(image);
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), 1136u);
    EXPECT_EQ(CGImageGetHeight(image->CGImage()), 640u);
    // The alert probe (50, 330) turns to (238, 50) in points, which is pixel (476, 100).
    EXPECT_EQ(at(image.get(), (568 - 330) * 2, 50 * 2), yellow);
}

TEST_F(ScreenshotTest, TransformedWindowIsDrawnWithoutTheCorrection)
{
    // A quarter of a point is too little to move the sampled colours, but it makes the transform
    // differ from the identity, which is what switches the orientation correction off for this
    // window.
    alert->setTransform(CGAffineTransformMakeTranslation(0.25, 0));
    Ref<UIImage> image = Imaging::appScreenshotAtOrientation(UIInterfaceOrientationLandscapeRight);
    ASSERT_TRUE(image);
    // On the 320-point-high canvas the unturned yellow box still shows from y 300 to 320, and this
    // point falls in that strip.
    EXPECT_EQ(at(image.get(), 50, 310), yellow) << "the alert's box at its portrait place";
    // This is where the alert probe (50, 330) would land if its window were turned. The other
    // windows still are, so the green box shows there.
    EXPECT_EQ(at(image.get(), 330, 270), green) << "the green box, turned, without the alert over it";
    alert->setTransform(CGAffineTransformIdentity);
}

TEST_F(ScreenshotTest, UnknownOrientationSwapsTheCanvasAndLogsPerWindow)
{
    ScopedLogCapture log;
    Ref<UIImage> image = Imaging::appScreenshotAtOrientation(UIInterfaceOrientation(7));
    ASSERT_TRUE(image);
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), 568u);
    EXPECT_EQ(CGImageGetHeight(image->CGImage()), 320u);
    // Turned to the right, the red corner would be at the bottom left of the canvas; turned to the
    // left, at the top right.
    EXPECT_EQ(at(image.get(), 10, 10), red) << "content not turned";
    size_t unknown = 0, rendering = 0;
    for (const std::string& line : log.lines()) {
        unknown += line == "FixContextForOrientation - Unknown orientation.";
        // Searching backwards from position 0 can match at the start alone, so this tests for a
        // prefix. The comparison adds 0 or 1.
        rendering += line.rfind("Rendering window ", 0) == 0;
    }
    // One each for the main, second and alert windows.
    EXPECT_EQ(unknown, 3u);
    EXPECT_EQ(rendering, 3u) << "hidden windows are skipped without a line";
}

TEST_F(ScreenshotTest, NoKeyWindowNoImage)
{
    // The windows remain visible, so it is the missing key window alone that prevents the image.
    window->resignKeyWindow();
    EXPECT_FALSE(Imaging::appScreenshotAtOrientation(UIInterfaceOrientationPortrait));
    window->makeKeyWindow();
}

TEST(WindowLevelOrder, ComparesLevels)
{
    auto low = make<UIWindow>();
    auto high = make<UIWindow>();
    high->setWindowLevel(UIWindowLevelAlert);
    // A higher first window gives 1, so an ascending sort puts alert windows last, where drawing
    // in order lays them on top.
    EXPECT_EQ(BVComparitor::bvSortingSelectorByLevel(high.get(), low.get()), 1);
    EXPECT_EQ(BVComparitor::bvSortingSelectorByLevel(low.get(), high.get()), -1);
    EXPECT_EQ(BVComparitor::bvSortingSelectorByLevel(low.get(), make<UIWindow>().get()), 0);
}
