// The bars as a runner meets them: bar buttons, titles and toolbar items
// found by their texts, pointer clicks on them recorded as commands that do
// the same again, and the UIKit web view's page tapped as a finger would.
#include "VitrelloSession.h"

#include "NSData.h"
#include "TestTime.h"

#include <cstdlib>
#include <optional>

using nlohmann::json;

namespace {

json labelStep(const std::string& text)
{
    return { { "class", "UILabel" }, { "properties", { { "text", text } } } };
}

// A query of two steps, the container's first and the label's after it.
json labelIn(const char* container, const std::string& text)
{
    return json::array({ { { "class", container } }, labelStep(text) });
}

// Matches the button by its own currentTitle property, where labelIn goes by the text of a label
// inside a container.
json buttonTitled(const std::string& title)
{
    return json::array({ { { "class", "UIButton" }, { "properties", { { "currentTitle", title } } } } });
}

// The back button carries the title of the menu screen, "Vitrello", whichever screen is open.
const json kBackButton = labelIn("UINavigationItemButtonView", "Vitrello");

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};

// Parses a property such as "{{10, 20}, {100, 44}}" into x 10, y 20, width 100 and height 44. A
// missing property or one of another form leaves the unread fields at zero.
Rect rectOf(const json& element, const char* key)
{
    Rect rect;
    if (element.contains("properties") && element["properties"].is_object())
        std::sscanf(element["properties"].value(key, "").c_str(), "{{%lf, %lf}, {%lf, %lf}}", &rect.x, &rect.y, &rect.width, &rect.height);
    return rect;
}

// The window frame of the first label showing `text` inside a view of class
// `parent`, the frames and bounds of its ancestors added up.
std::optional<Rect> labelInWindow(const json& element, const std::string& parent, const std::string& text, double x = 0, double y = 0, const std::string& type = {})
{
    // Siblings share one origin and one parent class, so both are handed on unchanged, and the
    // first match in order wins.
    if (element.is_array()) {
        for (auto& item : element)
            if (auto found = labelInWindow(item, parent, text, x, y, type))
                return found;
        return std::nullopt;
    }
    if (!element.is_object())
        return std::nullopt;
    // An object without a type is a wrapper, not a view: it adds no offset and does not become the
    // parent of what it holds.
    if (!element.contains("type")) {
        for (auto& [key, value] : element.items())
            if (auto found = labelInWindow(value, parent, text, x, y, type))
                return found;
        return std::nullopt;
    }
    Rect frame = rectOf(element, "frame"), bounds = rectOf(element, "bounds");
    // `type` is the class of the nearest enclosing element, so the label has to be a direct child
    // of a `parent` view; one nested a view deeper is not matched.
    if (element["type"] == "UILabel" && type == parent && element["properties"].value("text", json()) == text)
        return Rect { x + frame.x, y + frame.y, frame.width, frame.height };
    if (!element.contains("children"))
        return std::nullopt;
    // A child's frame is in its parent's bounds, so the parent's frame origin is added and its
    // bounds origin, which moves when it scrolls, taken off. With the parent at y 64 and scrolled
    // to bounds y 300, a child at y 500 lies at 64 + 500 - 300 = 264 in the window.
    return labelInWindow(element["children"], parent, text, x + frame.x - bounds.x, y + frame.y - bounds.y, element["type"].get<std::string>());
}

// Joins the two ways of acting on the app: real pointer clicks through the X server, and commands
// sent over the runner's connection. A test clicks with recordClick, checks the effect in the app,
// then sends the result through replay and checks the effect again.
class VitrelloBars : public ::testing::Test {
protected:
    // A click through the X server at the middle of the label's frame in the window.
    ::testing::AssertionResult clickLabel(const char* parent, const std::string& text)
    {
        // Fetches the elements anew for each click, because opening a screen or pressing a button
        // may have moved the label since the last one.
        std::optional<Rect> frame = labelInWindow(session.command("ctrl.getElements"), parent, text);
        if (!frame)
            return ::testing::AssertionFailure() << "no label \"" << text << "\" in a " << parent;
        // Fractions are cut off to whole pixels: x 10 and width 45 give 32.5, so the click goes to
        // 32.
        int x = static_cast<int>(frame->x + frame->width / 2), y = static_cast<int>(frame->y + frame->height / 2);
        if (!session.app().clickWindowAt(x, y))
            return ::testing::AssertionFailure() << "xdotool failed";
        return ::testing::AssertionSuccess();
    }

    // The command recorded for a click on the label; null when none came.
    // Recording is on only meanwhile, so the runner's own commands stay out.
    json recordClick(const char* parent, const std::string& text)
    {
        if (VitrelloSession::code(session.command("ctrl.subscribe")) != 100)
            return nullptr;
        // Starts as null, which serves both as the loop's sign that nothing has come yet and as
        // the answer when the click fails or the time runs out.
        json recorded;
        if (clickLabel(parent, text)) {
            auto deadline = bv_test::Deadline(std::chrono::seconds(30)).end();
            while (recorded.is_null() && std::chrono::steady_clock::now() < deadline) {
                auto message = session.runner().receive(1);
                // Messages of other kinds are read and dropped, so the loop goes on until a
                // recorded descriptor arrives or the 30 seconds are over.
                if (message && (*message)["data"].is_object() && (*message)["data"].value("cmd", "") == "notify.descriptorRecorded")
                    recorded = (*message)["data"]["params"]["descriptor"];
            }
        }
        // Runs after a failed click as well; otherwise recording would stay on and take in the
        // commands the test sends next.
        session.command("ctrl.unsubscribe");
        return recorded;
    }

    // Sends the recorded command name and parameters unaltered, so success shows that the
    // recording is enough by itself. The argument has to be an object, as value() throws on a null
    // json.
    json replay(const json& recorded)
    {
        return session.command(recorded.value("cmd", ""), recorded.value("params", json::object()));
    }

    // Passes an empty argument list explicitly, while the tests outside this fixture use the
    // session's default.
    VitrelloSession session { std::vector<std::string> {} };
};

TEST(VitrelloBarTexts, TitlesBarButtonsAndItemsAreFoundByTheirTexts)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    // Waits for the title first; the two checks after it look only once and count on the bar being
    // there.
    EXPECT_TRUE(session.waitForExists(labelIn("UINavigationBar", "Vitrello"), true)) << session.app().log();
    EXPECT_TRUE(session.exists(buttonTitled("About")));
    // The same button found a second way, through the label inside it.
    EXPECT_TRUE(session.exists(labelIn("UINavigationButton", "About")));

    // Every screen with a title shows it in the bar, and the back button its text.
    const std::pair<const char*, const char*> screens[] = { { "UIButton", "UIButton" }, { "UISlider", "UISlider" }, { "UISwitch", "UISwitch" },
        { "UIStepper", "UIStepper" }, { "UITextField", "UITextField" }, { "UITextView", "UITextView" }, { "UISearchBar", "UISearchBar" },
        { "UISegmentedControl", "UISegmentedControl" }, { "UIToolbar", "UIToolbar" }, { "UITabBar", "UITabBar" }, { "UIPageControl", "UIPageControl" },
        { "UIDatePicker", "UIDatePicker" }, { "UIPickerView", "UIPickerView" }, { "UITableView", "UITableView" },
        { "UICollectionView", "UICollectionView" }, { "UIScrollView", "UIScrollView" }, { "UIScrollView w/Image", "UIScrollView w/Image" },
        { "UIWebView", "UIWebView" }, { "WKWebViewController", "WKWebView" } };
    // Every round starts on the menu and has to end there, since the next open() picks its row
    // from it. The entry and the title differ only for "WKWebViewController", whose screen is
    // titled "WKWebView".
    for (auto [entry, title] : screens) {
        ASSERT_TRUE(session.open(entry));
        EXPECT_TRUE(session.waitForExists(labelIn("UINavigationBar", title), true)) << entry;
        EXPECT_TRUE(session.exists(kBackButton)) << entry;
        // `entry` is a C string, so one side is made a std::string to compare the characters and
        // not the pointers.
        if (entry == std::string("UITableView")) {
            EXPECT_TRUE(session.exists(buttonTitled("Edit")));
        }
        if (entry == std::string("UIToolbar")) {
            for (const char* item : { "Item 1", "Item 2", "Item 3" })
                EXPECT_TRUE(session.exists(labelIn("UIToolbar", item))) << item;
        }
        if (entry == std::string("UITabBar")) {
            for (const char* item : { "Favorites", "More" })
                EXPECT_TRUE(session.exists(labelIn("UITabBar", item))) << item;
        }
        // The back button found by its text takes the runner back.
        ASSERT_EQ(VitrelloSession::code(session.tap(kBackButton)), 100) << entry;
        // The tap's answer alone does not show that the menu is back, so the row's text is awaited
        // before the next screen is opened.
        ASSERT_EQ(session.waitForValue(VitrelloSession::menuRow(entry), entry, "text", 30), entry) << "back on the menu from " << entry;
    }
}

TEST(VitrelloBarTexts, TableScreenShowsItsWholeTitle)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.open("UITableView"));
    ASSERT_TRUE(session.waitForExists(buttonTitled("Edit"), true));
    json reply = session.command("coreApi.screenshot", { { "screenshot", true } });
    ASSERT_EQ(VitrelloSession::code(reply), 100) << reply.dump();
    // The screenshot travels as base64 text in the reply. The assertion below asks only that it
    // decodes to data; the layout is judged from the element frames further on.
    Ref<NSData> png = NSData::initWithBase64EncodedString(reply["params"].value("screenshot", ""));
    ASSERT_TRUE(png);
    if (const char* dir = std::getenv("BV_SCREENSHOT_DIR"))
        png->writeToFile(std::string(dir) + "/VitrelloTableScreen.png", true);
    // The title's label is as wide as its text needs, between the back button and "Edit".
    json elements = session.command("ctrl.getElements");
    // All three frames come from one answer and are in window coordinates, so they can be compared
    // directly.
    std::optional<Rect> title = labelInWindow(elements, "UINavigationItemView", "UITableView");
    std::optional<Rect> back = labelInWindow(elements, "UINavigationItemButtonView", "Vitrello");
    std::optional<Rect> edit = labelInWindow(elements, "UINavigationButton", "Edit");
    ASSERT_TRUE(title && back && edit);
    // Strict on both sides: a title that touches or overlaps either neighbour fails.
    EXPECT_GT(title->x, back->x + back->width);
    EXPECT_LT(title->x + title->width, edit->x);
    EXPECT_EQ(session.value(labelIn("UINavigationBar", "UITableView"), "text"), "UITableView");
}

TEST_F(VitrelloBars, ClicksOnBarButtonsAndToolbarItemsAreRecordedAndReplay)
{
    // `command -v` exits with 0 only when the shell finds xdotool. Without it or a display no
    // click can be made, so the test is skipped before the session starts.
    if (!std::getenv("DISPLAY") || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a display and xdotool";
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitForExists(buttonTitled("About"), true));
    json alert = VitrelloSession::byClass("UIAlertView");
    json ok = json::array({ { { "class", "_UIAlertControllerActionView" }, { "properties", { { "title", "OK" } } } } });

    // "About": a button tap, named by the bar button's class.
    json recorded = recordClick("UINavigationButton", "About");
    // Looks at the app itself: the click must have opened the alert, besides having been recorded.
    EXPECT_EQ(session.waitForValue(alert, "About", "title", 30), "About") << session.app().log();
    ASSERT_EQ(recorded.value("cmd", ""), "ios.tap") << recorded.dump();
    EXPECT_EQ(recorded["params"]["query"][0].value("class", ""), "UINavigationButton") << recorded.dump();
    ASSERT_EQ(VitrelloSession::code(session.tap(ok)), 100);
    // The alert has to be gone before the replay; otherwise the first one would satisfy the check
    // that the replay opened it again.
    ASSERT_TRUE(session.waitForExists(alert, false));
    ASSERT_EQ(VitrelloSession::code(replay(recorded)), 100) << recorded.dump();
    EXPECT_EQ(session.waitForValue(alert, "About", "title", 30), "About") << "the replay opened it again";
    ASSERT_EQ(VitrelloSession::code(session.tap(ok)), 100);
    ASSERT_TRUE(session.waitForExists(alert, false));

    // "Edit" turns to "Done"; the replayed tap turns it back.
    ASSERT_TRUE(session.open("UITableView"));
    ASSERT_TRUE(session.waitForExists(buttonTitled("Edit"), true));
    recorded = recordClick("UINavigationButton", "Edit");
    EXPECT_TRUE(session.waitForExists(buttonTitled("Done"), true)) << session.app().log();
    ASSERT_EQ(recorded.value("cmd", ""), "ios.tap") << recorded.dump();
    // The button reads "Done" by now, so the recorded query has to find it by something other than
    // the title it had when clicked.
    ASSERT_EQ(VitrelloSession::code(replay(recorded)), 100) << recorded.dump();
    EXPECT_TRUE(session.waitForExists(buttonTitled("Edit"), true)) << recorded.dump();
    ASSERT_EQ(VitrelloSession::code(session.tap(kBackButton)), 100);
    // Waits for the menu to return, so that the toolbar screen is opened from there.
    ASSERT_EQ(session.waitForValue(VitrelloSession::menuRow("UIToolbar"), "UIToolbar", "text", 30), "UIToolbar");

    // A toolbar item: its selection on the toolbar, by the item's index.
    ASSERT_TRUE(session.open("UIToolbar"));
    // The view tagged 100 shows the name of the chosen toolbar item, which makes a selection
    // visible to the runner. It reads "Item 1" at first.
    json echo = VitrelloSession::byTag(100);
    ASSERT_EQ(session.waitForValue(echo, "Item 1"), "Item 1");
    recorded = recordClick("UIToolbarButton", "Item 3");
    EXPECT_EQ(session.waitForValue(echo, "Item 3"), "Item 3") << session.app().log();
    ASSERT_EQ(recorded.value("cmd", ""), "ios.selectionItem.select") << recorded.dump();
    // The index counts the toolbar's own items and not just the titled ones: "Item 1" is at 0, yet
    // "Item 3" is at 4. The default of -1 makes a recording without an index fail here.
    EXPECT_EQ(recorded["params"].value("index", -1), 4) << recorded.dump();
    // Puts the selection back on "Item 1", so that "Item 3" can appear again only through the
    // replay.
    ASSERT_EQ(VitrelloSession::code(session.command("ios.selectionItem.select", { { "query", VitrelloSession::byClass("UIToolbar") }, { "index", 0 } })), 100);
    ASSERT_EQ(session.waitForValue(echo, "Item 1"), "Item 1");
    ASSERT_EQ(VitrelloSession::code(replay(recorded)), 100) << recorded.dump();
    EXPECT_EQ(session.waitForValue(echo, "Item 3"), "Item 3") << recorded.dump();
}

// "ios.tap" at a point of the UIKit web view clicks the page there, as a
// finger would: the demo page's button greets.
TEST(VitrelloBarTexts, TapOnTheUIKitWebViewClicksThePage)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.open("UIWebView"));
    json web = VitrelloSession::byClass("UIWebView");
    // Wraps a script in a web command and sends it through the agent to the page. A reply without
    // parameters or a script result gives null, so callers can poll while the page is not ready.
    auto script = [&](const std::string& text) {
        json command = { { "cmd", "web.executeScript" }, { "params", { { "script", text }, { "getResult", true } } } };
        json reply = session.command("ios.automateWeb", { { "query", web }, { "webCommand", command } }, 60);
        return reply.contains("params") ? reply["params"].value("scriptResult", json()) : json();
    };
    // The button's middle in the page's viewport, once the page is there.
    json middle;
    auto deadline = bv_test::Deadline(std::chrono::seconds(60)).end();
    // The script returns null until the button exists and a string afterwards, so the type of the
    // result tells when the page is ready.
    while (!middle.is_string() && std::chrono::steady_clock::now() < deadline) {
        // Gives the middle as "x,y" in whole numbers: a button with left 20 and width 101 has its
        // middle at 70.5, which Math.round makes 71. The rectangle is relative to the viewport, so
        // the tap can use it as a point of the web view.
        middle = script("(function () { var b = document.getElementById('greet'); if (!b) return null;"
                        " var r = b.getBoundingClientRect(); return Math.round(r.left + r.width / 2) + ',' + Math.round(r.top + r.height / 2); })()");
        if (!middle.is_string())
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_TRUE(middle.is_string()) << middle.dump() << "\n" << session.app().log();
    double x = 0, y = 0;
    // Both numbers have to be read; a partial match would leave a coordinate at 0 and tap
    // elsewhere.
    ASSERT_EQ(std::sscanf(middle.get<std::string>().c_str(), "%lf,%lf", &x, &y), 2);
    json reply = session.tap(web, { { "tapType", 1 }, { "point", { { "x", x }, { "y", y } } } });
    ASSERT_EQ(VitrelloSession::code(reply), 100) << reply.dump();
    json greeting;
    // A fresh deadline, so the time spent waiting for the page to load does not shorten the wait
    // for the greeting.
    deadline = bv_test::Deadline(std::chrono::seconds(30)).end();
    // The tap's success code does not prove that the page has handled the click, so the text is
    // polled. A null result differs from the string and simply leads to another try.
    while (greeting != "Hello, stranger!" && std::chrono::steady_clock::now() < deadline) {
        greeting = script("document.getElementById('greeting').textContent");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(greeting, "Hello, stranger!") << session.app().log();
}

}
