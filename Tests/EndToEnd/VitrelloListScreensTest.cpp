// The list, scroll, image, web and gesture screens, driven through the agent.
#include "VitrelloSession.h"

using nlohmann::json;

namespace {

class VitrelloListScreens : public ::testing::Test {
protected:
    void open(const std::string& entry)
    {
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.open(entry));
    }

    VitrelloSession session;
};

TEST_F(VitrelloListScreens, ImageScrollZoomStaysWithinItsLimits)
{
    open("UIScrollView w/Image");
    json scroll = VitrelloSession::byClass("UIScrollView");
    ASSERT_EQ(session.waitForValue(scroll, 1.0, "zoomScale"), 1.0);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(VitrelloSession::code(session.command("ios.pinch", { { "query", scroll }, { "pinchType", 1 }, { "distance", 140 } })), 100);
    json zoomed = session.value(scroll, "zoomScale");
    ASSERT_TRUE(zoomed.is_number()) << zoomed.dump();
    EXPECT_GT(zoomed.get<double>(), 1.0);
    EXPECT_LE(zoomed.get<double>(), 4.0);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(VitrelloSession::code(session.command("ios.pinch", { { "query", scroll }, { "pinchType", 0 }, { "distance", 140 } })), 100);
    json shrunk = session.value(scroll, "zoomScale");
    ASSERT_TRUE(shrunk.is_number()) << shrunk.dump();
    EXPECT_LT(shrunk.get<double>(), 1.0);
    EXPECT_GE(shrunk.get<double>(), 0.25);
}

TEST_F(VitrelloListScreens, GesturesAreNamedInTheLabel)
{
    open("UIGestureRecognizers");
    json label = VitrelloSession::byTag(100);
    ASSERT_EQ(session.waitForValue(label, "Make a gesture"), "Make a gesture");
    struct Case {
        const char* name;
        const char* command;
        json params;
        const char* echo;
    };
    const Case cases[] = {
        { "tap", "ios.tap", { { "tapType", 1 }, { "point", { { "x", 160 }, { "y", 300 } } } }, "Tap Gesture Detected" },
        { "double tap", "ios.tap", { { "tapType", 5 }, { "tapCount", 2 }, { "point", { { "x", 160 }, { "y", 300 } } } }, "Double Tap Gesture Detected" },
        { "pinch", "ios.pinch", { { "pinchType", 1 }, { "distance", 80 } }, "Pinch Gesture Detected" },
        { "rotation", "ios.rotate", { { "angleInDegrees", 90 } }, "Rotation Gesture Detected" },
        { "swipe", "ios.swipe", { { "direction", 0 } }, "Swipe Gesture Detected" },
        { "pan", "ios.drag", { { "dragType", 1 }, { "toPoint", { { "x", 20 }, { "y", 60 } } }, { "steps", 30 } }, "Pan Gesture Detected" },
        { "long press", "ios.tap", { { "tapType", 4 } }, "Long Press Gesture Detected" },
    };
    json root = VitrelloSession::byTag(200, "UIView");
    for (const Case& c : cases) {
        json params = c.params;
        params["query"] = root;
        json reply = session.command(c.command, params);
        ASSERT_EQ(VitrelloSession::code(reply), 100) << c.name << ": " << reply.dump();
        EXPECT_EQ(session.waitForValue(label, c.echo, "text", 5), c.echo) << c.name;
    }
}

}
