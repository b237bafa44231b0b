// What the screens set up besides their echoes: the text view's border as
// drawn, the scroll areas' content sizes, and the pad's own layouts.
#include "VitrelloSession.h"

#include "CGImage.h"
#include "NSData.h"
#include "UIImage.h"

#include <cstdio>

using nlohmann::json;

namespace {

json backButton()
{
    return json::array({ { { "class", "UINavigationItemButtonView" } } });
}

// Width and height of a "{{x, y}, {w, h}}" frame text; zeros when it is none.
std::pair<double, double> frameSize(const json& frame)
{
    double x = 0, y = 0, width = 0, height = 0;
    if (frame.is_string())
        std::sscanf(frame.get<std::string>().c_str(), "{{%lf, %lf}, {%lf, %lf}}", &x, &y, &width, &height);
    return { width, height };
}

TEST(VitrelloScreenLayouts, TextViewHasAThinBlackBorder)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.open("UITextView"));
    json textView = VitrelloSession::byClass("UITextView");
    ASSERT_EQ(session.waitForValue(textView, "{{20, 20}, {280, 200}}", "frame"), "{{20, 20}, {280, 200}}");
    json reply = session.command("coreApi.screenshot", { { "screenshot", true } });
    ASSERT_EQ(VitrelloSession::code(reply), 100) << reply.dump();
    Ref<NSData> png = NSData::initWithBase64EncodedString(reply["params"].value("screenshot", ""));
    ASSERT_TRUE(png);
    Ref<UIImage> image = UIImage::imageWithData(png.get());
    ASSERT_TRUE(image);
    ::CGImage* picture = image->CGImage();
    ASSERT_EQ(picture->width(), 640u);
    // The screen reaches under the bars, so the text view's 20 to 300 points
    // across lie at pixels 40 to 600; a row through its middle, below the bars.
    const unsigned row = 2 * 150;
    auto dark = [&](unsigned x) { return (picture->pixelAt(x, row) & 0xffffff) < 0x303030; };
    auto light = [&](unsigned x) { return (picture->pixelAt(x, row) & 0xffffff) > 0xe0e0e0; };
    struct Column {
        unsigned x;
        bool border;
    };
    // One point wide at scale 2: two pixels on each side, white on both
    // sides of them.
    for (Column c : { Column { 37, false }, Column { 40, true }, Column { 41, true }, Column { 44, false }, Column { 595, false }, Column { 598, true },
             Column { 599, true }, Column { 602, false } }) {
        EXPECT_EQ(dark(c.x), c.border) << "x " << c.x << ": " << std::hex << picture->pixelAt(c.x, row);
        if (!c.border) {
            EXPECT_TRUE(light(c.x)) << "x " << c.x << ": " << std::hex << picture->pixelAt(c.x, row);
        }
    }
}

TEST(VitrelloScreenLayouts, ScrollAreasHaveTheirContentSizes)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    json scroll = VitrelloSession::byClass("UIScrollView");

    ASSERT_TRUE(session.open("UIScrollView"));
    EXPECT_EQ(session.waitForValue(scroll, "{500, 500}", "contentSize"), "{500, 500}");
    ASSERT_EQ(VitrelloSession::code(session.tap(backButton())), 100);

    // Five pages of the scroll view's size as laid out.
    ASSERT_TRUE(session.open("UIPageControl"));
    EXPECT_EQ(session.waitForValue(scroll, "{1600, 464}", "contentSize"), "{1600, 464}");
    ASSERT_EQ(VitrelloSession::code(session.tap(backButton())), 100);

    // As large as the logo's image view, which the scroll view holds.
    ASSERT_TRUE(session.open("UIScrollView w/Image"));
    json logo = json::array({ { { "class", "UIScrollView" } }, { { "class", "UIImageView" } } });
    json frame = session.waitForReadable(logo, "frame");
    auto [width, height] = frameSize(frame);
    ASSERT_GT(width, 0) << frame;
    ASSERT_GT(height, 0) << frame;
    char expected[64];
    std::snprintf(expected, sizeof expected, "{%g, %g}", width, height);
    EXPECT_EQ(session.waitForValue(scroll, expected, "contentSize"), expected);
}

// The pad opens every screen from its own layout: a view of each, where the
// pad layout puts it.
TEST(VitrelloScreenLayouts, PadOpensEveryScreenFromItsPadLayout)
{
    VitrelloSession session({ "--headless", "--device", "pad" });
    ASSERT_TRUE(session.start());
    struct Case {
        const char* entry;
        json query;
        const char* property;
        json expected;
    };
    const Case cases[] = {
        { "UIButton", VitrelloSession::byTag(100), "frame", "{{48, 38}, {672, 30}}" },
        { "UISlider", VitrelloSession::byTag(1, "UISlider"), "frame", "{{48, 57}, {672, 34}}" },
        { "UISwitch", VitrelloSession::byClass("UISwitch", 2), "frame", "{{528, 286}, {79, 31}}" },
        { "UIStepper", VitrelloSession::byTag(104), "frame", "{{336, 518}, {384, 24}}" },
        { "UITextField", VitrelloSession::byClass("UITextField", 2), "frame", "{{48, 248}, {672, 31}}" },
        { "UITextView", VitrelloSession::byClass("UITextView"), "frame", "{{48, 38}, {672, 381}}" },
        { "UISegmentedControl", VitrelloSession::byClass("UISegmentedControl", 1), "frame", "{{48, 171}, {672, 29}}" },
        { "UIToolbar", VitrelloSession::byTag(100), "frame", "{{48, 57}, {672, 30}}" },
        { "UITabBar", VitrelloSession::byTag(100), "frame", "{{48, 57}, {672, 30}}" },
        { "UIPageControl", VitrelloSession::byClass("UIPageControl"), "frame", "{{0, 920}, {768, 36}}" },
        { "UIPageControl", VitrelloSession::byText("Page: 0"), "frame", "{{48, 343}, {672, 40}}" },
        { "UIPageControl", VitrelloSession::byClass("UIScrollView"), "contentSize", "{3840, 884}" },
        { "UIDatePicker", VitrelloSession::byTag(100), "frame", "{{48, 533}, {672, 30}}" },
        { "UIPickerView", VitrelloSession::byTag(102), "frame", "{{408, 533}, {312, 30}}" },
        { "UIScrollView", VitrelloSession::byText("Top left"), "frame", "{{56, 56}, {200, 30}}" },
        { "UIScrollView", VitrelloSession::byClass("UIScrollView"), "contentSize", "{1400, 1400}" },
        { "UIImageView", VitrelloSession::byClass("UIImageView"), "frame", "{{144, 267}, {480, 381}}" },
        { "UIGestureRecognizers", VitrelloSession::byTag(100), "frame", "{{48, 38}, {672, 30}}" },
    };
    std::string shown;
    for (const Case& c : cases) {
        if (shown != c.entry) {
            if (!shown.empty()) {
                ASSERT_EQ(VitrelloSession::code(session.tap(backButton())), 100) << shown;
            }
            ASSERT_TRUE(session.open(c.entry));
            shown = c.entry;
        }
        EXPECT_EQ(session.waitForValue(c.query, c.expected, c.property), c.expected) << c.entry << " " << c.query.dump();
    }
}

}
