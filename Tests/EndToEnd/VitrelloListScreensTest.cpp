// The list, scroll, image, web and gesture screens, driven through the agent.
#include "VitrelloSession.h"

#include <cmath>

using nlohmann::json;

namespace {

class VitrelloListScreens : public VitrelloScreenTest {
protected:
    // The texts of the table's labels as laid out, top to bottom: section
    // headers and rows.
    std::vector<std::string> tableTexts()
    {
        std::vector<json> tables = VitrelloSession::elementsOfType(session.command("ctrl.getElements"), "UITableView");
        std::vector<std::string> texts;
        for (const std::string& text : tables.empty() ? std::vector<std::string>() : VitrelloSession::labelsTopToBottom(tables.front())) {
            if (text.starts_with("Item ") || text.starts_with("Section "))
                texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(VitrelloListScreens, TableMovesARowIntoTheNextSection)
{
    open("UITableView");
    json table = VitrelloSession::byClass("UITableView");
    ASSERT_EQ(session.waitForValue(VitrelloSession::byText("Section 0"), "Section 0"), "Section 0");
    // Rows move while the table is editing: the Edit button turns it on.
    ASSERT_EQ(VitrelloSession::code(session.tap(VitrelloSession::byClass("UINavigationButton"))), 100);
    json moved = session.command("ios.dragCellToIndexPath", { { "query", table }, { "fromRow", 4 }, { "fromSection", 0 }, { "toRow", 0 }, { "toSection", 1 } });
    ASSERT_EQ(VitrelloSession::code(moved), 100) << moved.dump();
    std::vector<std::string> texts = tableTexts();
    std::vector<std::string> expected { "Section 0", "Item 0", "Item 1", "Item 2", "Item 3", "Section 1", "Item 4", "Item 0", "Item 1" };
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(VitrelloListScreens, TableDeletesEveryRowOfASectionAndKeepsItsHeader)
{
    open("UITableView");
    ASSERT_EQ(session.waitForValue(VitrelloSession::byText("Section 0"), "Section 0"), "Section 0");
    ASSERT_EQ(VitrelloSession::code(session.tap(VitrelloSession::byClass("UINavigationButton"))), 100);
    // The minus of the section's first row, below its 22-point header: each
    // deletion moves the next row up under it.
    json table = VitrelloSession::byClass("UITableView");
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(VitrelloSession::code(session.tap(table, { { "tapType", 1 }, { "point", { { "x", 19 }, { "y", 44 } } } })), 100) << i;
        ASSERT_EQ(VitrelloSession::code(session.tap(VitrelloSession::byClass("UITableViewCellDeleteConfirmationControl", 0))), 100) << i;
    }
    std::vector<std::string> texts = tableTexts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Section 0");
    EXPECT_EQ(texts[1], "Section 1");
    EXPECT_EQ(texts[2], "Item 0");
}

TEST_F(VitrelloListScreens, CollectionRecoloursTheSelectedCellOnly)
{
    open("UICollectionView");
    // Cells by their place in the collection: the first item and the last of
    // the first line.
    auto cellAt = [](const char* frame) { return json::array({ { { "class", "BVCollectionCell" }, { "properties", { { "frame", frame } } } } }); };
    json first = cellAt("{{0, 0}, {70, 70}}");
    json fourth = cellAt("{{250, 0}, {70, 70}}");
    json before = session.waitForReadable(first, "backgroundColor");
    json neighbour = session.value(fourth, "backgroundColor");
    ASSERT_TRUE(before.is_string()) << before.dump();
    ASSERT_TRUE(neighbour.is_string()) << neighbour.dump();
    json collection = VitrelloSession::byClass("UICollectionView");
    // Colours come at random: select until one differs, as a fresh colour almost always does.
    json after = before;
    for (int attempt = 0; attempt < 3 && after == before; ++attempt) {
        ASSERT_EQ(VitrelloSession::code(session.command("ios.selectItem", { { "query", collection }, { "item", 0 }, { "section", 0 } })), 100);
        after = session.value(first, "backgroundColor");
    }
    EXPECT_NE(after, before);
    EXPECT_EQ(session.value(fourth, "backgroundColor"), neighbour);
    // Only the cell on screen changed: scrolled away and back, the item shows its own colour again.
    for (int item : { 55, 0 })
        ASSERT_EQ(VitrelloSession::code(session.command("ios.scrollToItem", { { "query", collection }, { "item", item }, { "section", 0 }, { "cvScrollPos", 1 } })), 100) << item;
    EXPECT_EQ(session.waitForValue(first, before, "backgroundColor"), before);
}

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

TEST_F(VitrelloListScreens, ImageFollowsPinchRotationAndPan)
{
    open("UIImageView");
    // The photo's transform shows in its frame, the box around it in its
    // parent: a pinch grows it, a rotation of 45 degrees widens it by about
    // the square root of two, and a pan moves its centre.
    json photo = VitrelloSession::byClass("UIImageView");
    auto size = [&] {
        double x = 0, y = 0, width = 0, height = 0;
        json frame = session.value(photo, "frame");
        if (frame.is_string())
            std::sscanf(frame.get<std::string>().c_str(), "{{%lf, %lf}, {%lf, %lf}}", &x, &y, &width, &height);
        return std::pair { width, height };
    };
    ASSERT_EQ(session.waitForValue(photo, "{{60, 140}, {200, 200}}", "frame"), "{{60, 140}, {200, 200}}");
    json centre = session.value(photo, "center");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.pinch", { { "query", photo }, { "pinchType", 1 }, { "distance", 60 } })), 100);
    auto [pinchedWidth, pinchedHeight] = size();
    EXPECT_GT(pinchedWidth, 200);
    EXPECT_NEAR(pinchedWidth, pinchedHeight, 0.01) << "scaled alike both ways";
    EXPECT_EQ(session.value(photo, "center"), centre) << "a pinch does not move the photo";
    ASSERT_EQ(VitrelloSession::code(session.command("ios.rotate", { { "query", photo }, { "angleInDegrees", 45 } })), 100);
    auto [rotatedWidth, rotatedHeight] = size();
    EXPECT_GT(rotatedWidth, pinchedWidth * 1.2);
    EXPECT_LT(rotatedWidth, pinchedWidth * 1.5);
    EXPECT_NEAR(rotatedWidth, rotatedHeight, 0.01);
    ASSERT_EQ(VitrelloSession::code(session.command("ios.drag", { { "query", photo }, { "dragType", 1 }, { "toPoint", { { "x", 30 }, { "y", 40 } } } })), 100);
    EXPECT_NE(session.value(photo, "center"), centre);
}

TEST_F(VitrelloListScreens, ImageTurnsByTheAngleOfTheRotation)
{
    open("UIImageView");
    // The 200-point square photo turned by a turns its frame into a box of
    // 200 (|cos a| + |sin a|) points each way.
    json photo = VitrelloSession::byClass("UIImageView");
    ASSERT_EQ(session.waitForValue(photo, "{{60, 140}, {200, 200}}", "frame", 30), "{{60, 140}, {200, 200}}");
    auto width = [&] {
        double x = 0, y = 0, w = 0, h = 0;
        json frame = session.value(photo, "frame");
        if (frame.is_string())
            std::sscanf(frame.get<std::string>().c_str(), "{{%lf, %lf}, {%lf, %lf}}", &x, &y, &w, &h);
        return w;
    };
    auto box = [](double degrees) {
        double radians = degrees / 180 * 3.141592653589793;
        return 200 * (std::fabs(std::cos(radians)) + std::fabs(std::sin(radians)));
    };
    struct Step {
        double angle;
        double total;
    };
    for (Step step : { Step { 30, 30 }, Step { 10, 40 }, Step { -40, 0 } }) {
        json reply = session.command("ios.rotate", { { "query", photo }, { "angleInDegrees", step.angle } });
        ASSERT_EQ(VitrelloSession::code(reply), 100) << step.angle << ": " << reply.dump();
        EXPECT_NEAR(width(), box(step.total), 2.0) << "after turning by " << step.angle << " to " << step.total;
    }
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
    auto perform = [&](const Case& c) {
        json params = c.params;
        params["query"] = root;
        json reply = session.command(c.command, params);
        EXPECT_EQ(VitrelloSession::code(reply), 100) << c.name << ": " << reply.dump();
        return session.waitForValue(label, c.echo, "text", 5);
    };
    for (const Case& c : cases) {
        bool doubleTap = std::string_view(c.name) == "double tap";
        // The tap case left the single tap's text: show another first, so
        // that a single tap taken from the double would be seen.
        if (doubleTap) {
            ASSERT_EQ(perform(cases[6]), cases[6].echo);
        }
        EXPECT_EQ(perform(c), c.echo) << c.name;
        if (doubleTap) {
            // Past the tap interval, when a waiting single tap would have come.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            EXPECT_EQ(session.value(label), c.echo) << "no single tap after the double";
        }
    }
}

TEST_F(VitrelloListScreens, UIKitWebScreenRunsScriptsInTheDemoPage)
{
    open("UIWebView");
    json script = { { "cmd", "web.executeScript" }, { "params", { { "script", "document.title" }, { "getResult", true } } } };
    json reply = session.command("ios.automateWeb", { { "query", VitrelloSession::byClass("UIWebView") }, { "webCommand", script } }, 60);
    ASSERT_EQ(VitrelloSession::code(reply), 100) << reply.dump() << "\n" << session.app().log();
    EXPECT_EQ(reply["params"]["scriptResult"], "Vitrello Demo Page");
    ASSERT_EQ(VitrelloSession::code(session.tap(json::array({ { { "class", "UINavigationItemButtonView" } } }))), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::menuRow("UIWebView"), "UIWebView"), "UIWebView") << "back on the menu";
}

TEST_F(VitrelloListScreens, WebKitWebScreenRunsScriptsInTheDemoPage)
{
    open("WKWebViewController");
    json web = VitrelloSession::byClass("WKWebView");
    ASSERT_TRUE(session.waitForExists(web, true));
    // The view may count as ready before its page has begun to load: the
    // script waits for the page's heading.
    json script = { { "cmd", "web.executeScript" },
        { "params", { { "script", "document.title + ' ' + (6 * 7)" }, { "getResult", true }, { "query", json::array({ { { "id", "title" } } }) } } } };
    json reply = session.command("ios.automateWeb", { { "query", web }, { "webCommand", script } }, 60);
    ASSERT_EQ(VitrelloSession::code(reply), 100) << reply.dump() << "\n" << session.app().log();
    EXPECT_EQ(reply["params"]["scriptResult"], "Vitrello Demo Page 42");
}

}
