// The app as a device: the system version and idiom chosen at start, the
// screen as a picture, and a pointer on its window acting as a finger.
#include "VitrelloSession.h"

#include "CGImage.h"
#include "NSData.h"
#include "TestTime.h"
#include "UIImage.h"

#include <cstdlib>

using nlohmann::json;

namespace {

json alertWithMessage(const std::string& message)
{
    return json::array({ { { "class", "UIAlertView" }, { "properties", { { "message", message } } } } });
}

TEST(VitrelloDevice, OldSystemsGetTheUnsupportedVersionAlert)
{
    struct Case {
        const char* os;
        const char* entry;
        bool refused;
    };
    const Case cases[] = {
        { "4.3", "UIStepper", true },
        { "5.0", "UIStepper", false },
        { "5.1", "UICollectionView", true },
        { "7.1", "WKWebViewController", true },
        { "10.0", "WKWebViewController", false },
    };
    for (const Case& c : cases) {
        VitrelloSession session({ "--headless", "--os", c.os });
        ASSERT_TRUE(session.start()) << c.os;
        ASSERT_TRUE(session.open(c.entry)) << c.os;
        std::string message = std::string("Your device's current version of iOS does not support ") + c.entry + ".";
        json alert = alertWithMessage(message);
        if (c.refused) {
            EXPECT_EQ(session.waitForValue(alert, "Unsupported iOS Version", "title"), "Unsupported iOS Version") << c.os << " " << c.entry;
            // Nothing was pushed: the menu's row is still there under the alert.
            EXPECT_EQ(session.value(VitrelloSession::menuRow(c.entry)), c.entry) << c.os << " " << c.entry;
        } else {
            // The screen replaced the menu, and no alert came with it.
            EXPECT_EQ(session.waitForValue(VitrelloSession::menuRow(c.entry), nullptr), nullptr) << c.os << " " << c.entry;
            json shown = session.command("ios.elementExists", { { "query", VitrelloSession::byClass("UIAlertView") } });
            EXPECT_EQ(shown["params"]["exists"], false) << c.os << " " << c.entry;
        }
    }
}

TEST(VitrelloDevice, PadLoadsThePadLayouts)
{
    VitrelloSession session({ "--headless", "--device", "pad" });
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.open("UICollectionView"));
    json frame = session.waitForReadable(VitrelloSession::byClass("BVCollectionCell", 0), "frame");
    ASSERT_TRUE(frame.is_string()) << frame.dump();
    EXPECT_NE(frame.get<std::string>().find("{182, 182}"), std::string::npos) << frame;
}

TEST(VitrelloDevice, ScreenshotShowsTheScreen)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.open("UIButton"));
    ASSERT_EQ(session.waitForValue(VitrelloSession::byTag(100), "Tap a button"), "Tap a button");
    json reply = session.command("coreApi.screenshot", { { "screenshot", true } });
    ASSERT_EQ(VitrelloSession::code(reply), 100) << reply.dump();
    std::string text = reply["params"].value("screenshot", "");
    Ref<NSData> png = NSData::initWithBase64EncodedString(text);
    ASSERT_TRUE(png);
    Ref<UIImage> image = UIImage::imageWithData(png.get());
    ASSERT_TRUE(image);
    ::CGImage* picture = image->CGImage();
    // The phone's screen at scale 2.
    ASSERT_EQ(picture->width(), 640u);
    ASSERT_EQ(picture->height(), 1136u);
    auto near = [](uint32_t pixel, uint32_t colour) {
        for (int shift : { 0, 8, 16 }) {
            int a = static_cast<int>((pixel >> shift) & 0xff), b = static_cast<int>((colour >> shift) & 0xff);
            if (std::abs(a - b) > 12)
                return false;
        }
        return true;
    };
    // The custom button's blue (20, 130, 280 × 44 below the 64 points of bars)
    // and the screen's white beside it.
    EXPECT_TRUE(near(picture->pixelAt(2 * 40, 2 * (64 + 150)), 0x3366cc)) << std::hex << picture->pixelAt(80, 428);
    EXPECT_TRUE(near(picture->pixelAt(2 * 10, 2 * (64 + 300)), 0xffffff)) << std::hex << picture->pixelAt(20, 728);
    // The navigation bar's back button, in the tint colour, at its left (8, 27, 88 x 30).
    bool backButtonDrawn = false;
    for (unsigned y = 2 * 27; y < 2 * 57 && !backButtonDrawn; ++y)
        for (unsigned x = 2 * 8; x < 2 * 96 && !backButtonDrawn; ++x)
            backButtonDrawn = near(picture->pixelAt(x, y), 0x007aff);
    EXPECT_TRUE(backButtonDrawn);
}

// A click sent to the X server lands on the app's window as a touch that a
// recording runner hears of, and the command it is told of does it again.
TEST(VitrelloDevice, PointerClickOnTheWindowIsARecordedTouch)
{
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a display and xdotool";
    VitrelloSession session(std::vector<std::string> {});
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.open("UIButton"));
    json label = VitrelloSession::byTag(100);
    ASSERT_EQ(session.waitForValue(label, "Tap a button", "text", 30), "Tap a button");
    ASSERT_EQ(VitrelloSession::code(session.command("ctrl.subscribe")), 100);

    // The "OK" button's centre: (160, 92) in the screen's view, below 64 points of bars.
    ASSERT_TRUE(session.app().clickWindowAt(160, 156));
    EXPECT_EQ(session.waitForValue(label, "Button Tapped: OK", "text", 30), "Button Tapped: OK") << session.app().log();

    json recorded;
    auto deadline = bv_test::Deadline(std::chrono::seconds(30)).end();
    while (recorded.is_null() && std::chrono::steady_clock::now() < deadline) {
        auto message = session.runner().receive(1);
        if (message && (*message)["data"].is_object() && (*message)["data"].value("cmd", "") == "notify.descriptorRecorded")
            recorded = (*message)["data"]["params"]["descriptor"];
    }
    ASSERT_TRUE(recorded.is_object()) << "no recorded command\n" << session.app().log();
    ASSERT_TRUE(recorded["cmd"].is_string()) << recorded.dump();

    // Another button changes the label; the recorded command taps OK again.
    json custom = json::array({ { { "class", "UIButton" }, { "properties", { { "currentTitle", "Custom" } } } } });
    ASSERT_EQ(VitrelloSession::code(session.tap(custom)), 100);
    ASSERT_EQ(session.waitForValue(label, "Button Tapped: Custom", "text", 30), "Button Tapped: Custom");
    json replayed = session.command(recorded["cmd"].get<std::string>(), recorded.value("params", json::object()));
    ASSERT_EQ(VitrelloSession::code(replayed), 100) << recorded.dump() << "\n" << replayed.dump();
    EXPECT_EQ(session.waitForValue(label, "Button Tapped: OK", "text", 30), "Button Tapped: OK") << recorded.dump();
}

}
