// The root menu as a runner meets it: every row opens its screen by a tap,
// the back button returns to the menu, and About names the program.
#include "VitrelloSession.h"

using nlohmann::json;

namespace {

// Checks navigation by comparing what is on screen before and after each tap. A table pairs each
// menu entry with a query for its screen, and one loop walks a range of that table: the query must
// find nothing on the menu, something after the row is opened, and nothing again after going back.
// One session serves a whole range, so each row has to end on the menu for the next to start. The
// About test uses a session of its own.
struct Row {
    const char* entry;
    // An element that only that screen shows.
    json proof;
};

// Builds a one-element query: "UIScrollView", "maximumZoomScale" and 4 give [{"class":
// "UIScrollView", "properties": {"maximumZoomScale": 4}}].
json withProperty(const char* cls, const char* property, json value)
{
    return json::array({ { { "class", cls }, { "properties", { { property, std::move(value) } } } } });
}

const std::vector<Row>& rows()
{
    // Entries stand in menu order, because the loop compares them with the menu by index.
    static const std::vector<Row> table {
        { "UIButton", VitrelloSession::byText("Tap a button") },
        { "UISlider", VitrelloSession::byClass("UISlider") },
        { "UISwitch", VitrelloSession::byClass("UISwitch") },
        { "UIStepper", VitrelloSession::byClass("UIStepper") },
        { "UITextField", VitrelloSession::byClass("UITextField") },
        { "UITextView", VitrelloSession::byClass("UITextView") },
        { "UISearchBar", VitrelloSession::byClass("UISearchBar") },
        { "UISegmentedControl", VitrelloSession::byClass("UISegmentedControl") },
        { "UIToolbar", VitrelloSession::byClass("UIToolbar") },
        { "UITabBar", VitrelloSession::byClass("UITabBar") },
        { "UIPageControl", VitrelloSession::byClass("UIPageControl") },
        { "UIDatePicker", VitrelloSession::byClass("UIDatePicker") },
        { "UIPickerView", VitrelloSession::byClass("UIPickerView") },
        { "UITableView", VitrelloSession::byText("Section 0") },
        { "UICollectionView", VitrelloSession::byClass("BVCollectionCell") },
        { "UIScrollView", VitrelloSession::byText("Top left") },
        { "UIScrollView w/Image", withProperty("UIScrollView", "maximumZoomScale", 4) },
        { "UIImageView", withProperty("UIImageView", "frame", "{{60, 140}, {200, 200}}") },
        { "UIWebView", VitrelloSession::byClass("UIWebView") },
        { "UIGestureRecognizers", VitrelloSession::byText("Make a gesture") },
        { "WKWebViewController", VitrelloSession::byClass("WKWebView") },
    };
    return table;
}

const json kMenuBackButton = VitrelloSession::byClass("UINavigationItemButtonView");

// Both bounds are inclusive and must lie within the table. A failed ASSERT ends the remaining rows
// of this range only.
void opensAndGoesBack(size_t first, size_t last)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    for (size_t i = first; i <= last; ++i) {
        const Row& row = rows()[i];
        ASSERT_EQ(row.entry, VitrelloSession::menu()[i]);
        // Without this check, an element already on the menu would pass for an opened screen.
        ASSERT_FALSE(session.exists(row.proof)) << row.entry << ": shown on the menu already";
        ASSERT_TRUE(session.open(row.entry));
        EXPECT_TRUE(session.waitForExists(row.proof, true)) << row.entry << " did not open\n" << session.app().log();
        EXPECT_TRUE(session.waitForExists(VitrelloSession::menuRow(row.entry), false)) << row.entry << ": the menu is still shown";
        ASSERT_EQ(VitrelloSession::code(session.tap(kMenuBackButton)), 100) << row.entry;
        EXPECT_TRUE(session.waitForExists(row.proof, false)) << row.entry << " was not left";
        // The next row is opened from the menu, so the loop stops here unless the menu is back.
        ASSERT_EQ(session.waitForValue(VitrelloSession::menuRow(row.entry), row.entry, "text", 30), row.entry) << "back on the menu from " << row.entry;
    }
}

TEST(VitrelloMenu, EveryControlRowOpensItsScreenAndBackReturns)
{
    opensAndGoesBack(0, 12);
}

TEST(VitrelloMenu, EveryListWebAndGestureRowOpensItsScreenAndBackReturns)
{
    // Continues where the first range ends: 0 to 12 and 13 to 20 cover the 21 entries. A row added
    // to the table is tested only if a range includes it.
    opensAndGoesBack(13, 20);
}

TEST(VitrelloMenu, AboutNamesTheProgramAndItsVersion)
{
    VitrelloSession session;
    ASSERT_TRUE(session.start());
    json about = withProperty("UINavigationButton", "title", "About");
    ASSERT_EQ(VitrelloSession::code(session.tap(about)), 100);
    json alert = VitrelloSession::byClass("UIAlertView");
    EXPECT_EQ(session.waitForValue(alert, "About", "title", 30), "About");
    // The whole text is compared, so a new version number has to be entered here too.
    EXPECT_EQ(session.value(alert, "message"), "Corvanta Demo Program\nVersion 2.3.1.2");
    // Its one button closes it and leaves the menu as it was.
    ASSERT_EQ(VitrelloSession::code(session.tap(withProperty("_UIAlertControllerActionView", "title", "OK"))), 100);
    EXPECT_TRUE(session.waitForExists(alert, false));
    EXPECT_EQ(session.value(VitrelloSession::byText("UIButton")), "UIButton");
}

}
