// The control screens, each opened from the menu by a tap on its row and
// driven with the agent's commands; their labels read back what was done.
#include "VitrelloSession.h"

#include <regex>

using nlohmann::json;

namespace {

using VitrelloControlScreens = VitrelloScreenTest;

TEST_F(VitrelloControlScreens, ButtonTapsNameTheButton)
{
    open("UIButton");
    struct Case {
        const char* name;
        json query;
        const char* echo;
    };
    const Case cases[] = {
        { "titled", json::array({ { { "class", "UIButton" }, { "properties", { { "currentTitle", "OK" } } } } }), "Button Tapped: OK" },
        { "untitled info light", json::array({ { { "class", "UIButton" }, { "properties", { { "buttonType", 3 } } } } }), "Button Tapped: UIButtonTypeInfoLight" },
        { "untitled contact add", json::array({ { { "class", "UIButton" }, { "properties", { { "buttonType", 5 } } } } }), "Button Tapped: UIButtonTypeContactAdd" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VitrelloSession::code(session.tap(c.query)), 100) << c.name;
        EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(100), c.echo), c.echo) << c.name;
    }
}

TEST_F(VitrelloControlScreens, SlidersShowTheirValues)
{
    open("UISlider");
    // Filled at load from each slider's first value.
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(101), "0.500000"), "0.500000");
    EXPECT_EQ(session.value(VitrelloSession::byTag(103)), "0.750000");
    json slider2 = VitrelloSession::byTag(2, "UISlider");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.range.setValue", { { "query", slider2 }, { "value", 0.5 } })), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(102), "0.500000"), "0.500000");
    EXPECT_EQ(session.value(VitrelloSession::byTag(104)), "1.000000") << "the other labels stay";
}

TEST_F(VitrelloControlScreens, SteppersShowOneDecimal)
{
    open("UIStepper");
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(102), "Value: 0.0"), "Value: 0.0");
    json stepper2 = VitrelloSession::byTag(2, "UIStepper");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.range.setValue", { { "query", stepper2 }, { "value", 2.5 } })), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(102), "Value: 2.5"), "Value: 2.5");
    // A tap on the plus half steps by the stepper's own step (0.5).
    ASSERT_EQ(VitrelloSession::code(session.tap(stepper2, { { "tapType", 3 } })), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(102), "Value: 3.0"), "Value: 3.0");
}

TEST_F(VitrelloControlScreens, SearchListsTheNamesBeginningWithTheTypedText)
{
    open("UISearchBar");
    json table = VitrelloSession::byClass("UITableView");
    json field = VitrelloSession::byClass("UISearchBarTextField");
    // The bar starts hidden above the first row.
    ASSERT_EQ(session.waitForValue(table, "{0, 44}", "contentOffset"), "{0, 44}");
    struct Case {
        const char* typed;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        { "an", { "Andromeda" } },
        { "ER", { "Eridanus" } },
        { "x", {} },
        { "s", { "Sagittaris" } },
    };
    for (const Case& c : cases) {
        // As a person does: pull the list down to bring the bar out, tap it, type.
        ASSERT_EQ(VitrelloSession::code(session.command("ios.drag", { { "query", table }, { "dragType", 1 }, { "toPoint", { { "x", 160 }, { "y", 450 } } }, { "steps", 30 } })), 100) << c.typed;
        ASSERT_EQ(session.waitForValue(table, "{0, -0}", "contentOffset"), "{0, -0}") << c.typed;
        ASSERT_EQ(VitrelloSession::code(session.tap(field)), 100) << c.typed;
        json typed = session.command("ios.typeText", { { "query", field }, { "strValue", c.typed }, { "keyDelay", 0.02 } });
        ASSERT_EQ(VitrelloSession::code(typed), 100) << c.typed << ": " << typed.dump();
        // The results table lies over the content, after it in the tree.
        std::vector<json> tables = VitrelloSession::elementsOfType(session.command("ctrl.getElements"), "UITableView");
        ASSERT_EQ(tables.size(), 2u) << c.typed;
        EXPECT_EQ(VitrelloSession::labelsTopToBottom(tables[1]), c.listed) << c.typed;
        // Cancel ends the search and shows the whole list again.
        ASSERT_EQ(VitrelloSession::code(session.tap(VitrelloSession::byText("Cancel"))), 100) << c.typed;
        json shown = session.command("ios.elementExists", { { "query", VitrelloSession::byClass("UITableView", 1) }, { "queryTimeout", 0 } });
        EXPECT_EQ(shown["params"]["exists"], false) << c.typed;
    }
}

TEST_F(VitrelloControlScreens, PickerShowsTheChosenWordOfEachComponent)
{
    open("UIPickerView");
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(101), "Hello"), "Hello");
    EXPECT_EQ(session.value(VitrelloSession::byTag(102)), "World");
    json picker = VitrelloSession::byClass("UIPickerView");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.selectRowInComponent", { { "query", picker }, { "row", 2 }, { "component", 1 } })), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(102), "Universe"), "Universe");
    EXPECT_EQ(session.value(VitrelloSession::byTag(101)), "Hello");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.selectRowInComponent", { { "query", picker }, { "row", 2 }, { "component", 0 } })), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(101), "What's Up"), "What's Up");
}

TEST_F(VitrelloControlScreens, TabBarNamesTheSelectedTab)
{
    open("UITabBar");
    json bar = VitrelloSession::byClass("UITabBar");
    for (auto [index, name] : std::vector<std::pair<int, const char*>> { { 1, "More" }, { 3, "Item 4" }, { 0, "Favorites" } }) {
        ASSERT_EQ(VitrelloSession::code(session.command("ios.selectionItem.select", { { "query", bar }, { "index", index } })), 100) << name;
        EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(100), name), name);
    }
}

TEST_F(VitrelloControlScreens, ToolbarNamesTheTappedItem)
{
    open("UIToolbar");
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(100), "Item 1"), "Item 1");
    json bar = VitrelloSession::byClass("UIToolbar");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.selectionItem.select", { { "query", bar }, { "index", 2 } })), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::byTag(100), "Item 2"), "Item 2");
}

TEST_F(VitrelloControlScreens, PageControlFollowsSwipesAndScrollsWhenTapped)
{
    open("UIPageControl");
    json scroll = VitrelloSession::byClass("UIScrollView");
    json dots = VitrelloSession::byClass("UIPageControl");
    EXPECT_EQ(session.waitForValue(dots, 0, "currentPage"), 0);
    for (int page : { 1, 2 }) {
        ASSERT_EQ(VitrelloSession::code(session.command("ios.swipe", { { "query", scroll }, { "direction", 1 } })), 100);
        EXPECT_EQ(session.waitForValue(dots, page, "currentPage"), page);
    }
    json page2 = VitrelloSession::byText("Page: 2");
    EXPECT_EQ(session.command("ios.elementExists", { { "query", page2 } })["params"]["exists"], true);
    // Tapping right of the current dot scrolls one page on. (The tap answers
    // once the scrolling is over, so whether the dot held still meanwhile is
    // for the screen's own tests.)
    ASSERT_EQ(VitrelloSession::code(session.tap(dots, { { "tapType", 3 } })), 100);
    EXPECT_EQ(session.waitForValue(scroll, "{960, 0}", "contentOffset"), "{960, 0}");
    EXPECT_EQ(session.value(dots, "currentPage"), 3);
    EXPECT_TRUE(session.exists(VitrelloSession::byText("Page: 3")));
    // The scrolling a tap started does not hide the swipes after it.
    ASSERT_EQ(VitrelloSession::code(session.command("ios.swipe", { { "query", scroll }, { "direction", 1 } })), 100);
    EXPECT_EQ(session.waitForValue(dots, 4, "currentPage"), 4);
    EXPECT_TRUE(session.exists(VitrelloSession::byText("Page: 4")));
    ASSERT_EQ(VitrelloSession::code(session.command("ios.swipe", { { "query", scroll }, { "direction", 0 } })), 100);
    EXPECT_EQ(session.waitForValue(dots, 3, "currentPage"), 3);
}

TEST_F(VitrelloControlScreens, DatePickerShowsTheLocalDateAndTime)
{
    open("UIDatePicker");
    json label = VitrelloSession::byTag(100);
    json initial = session.value(label);
    ASSERT_TRUE(initial.is_string()) << initial.dump();
    // Four-digit year, the 24-hour clock, the time in parentheses after a blank.
    static const std::regex dateText(R"(\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01]) \(([01]\d|2[0-3]):[0-5]\d:[0-5]\d\))");
    EXPECT_TRUE(std::regex_match(initial.get<std::string>(), dateText)) << initial;
    json picker = VitrelloSession::byClass("UIDatePicker");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.setDate", { { "query", picker }, { "date_local", "2024-03-05 14:07:09.000" } })), 100);
    EXPECT_EQ(session.waitForValue(label, "2024-03-05 (14:07:09)"), "2024-03-05 (14:07:09)");
}

TEST_F(VitrelloControlScreens, TextFieldsStartEmptyWithTheFirstFocused)
{
    open("UITextField");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(session.waitForValue(VitrelloSession::byClass("UITextField", i), ""), "") << "field " << i;
    EXPECT_EQ(session.waitForValue(VitrelloSession::byClass("UITextField", 0), true, "isFirstResponder"), true);
    EXPECT_EQ(session.value(VitrelloSession::byClass("UITextField", 1), "isFirstResponder"), false);
}

TEST_F(VitrelloControlScreens, SwitchesAndSegmentsAreReadable)
{
    open("UISwitch");
    EXPECT_EQ(session.waitForValue(VitrelloSession::byClass("UISwitch", 0), true, "on"), true);
    EXPECT_EQ(session.value(VitrelloSession::byClass("UISwitch", 1), "on"), false);
    ASSERT_EQ(VitrelloSession::code(session.command("ios.toggle", { { "query", VitrelloSession::byClass("UISwitch", 1) }, { "toggleValue", true } })), 100);
    EXPECT_EQ(session.waitForValue(VitrelloSession::byClass("UISwitch", 1), true, "on"), true);

    ASSERT_EQ(VitrelloSession::code(session.tap(json::array({ { { "class", "UINavigationItemButtonView" } } }))), 100);
    ASSERT_TRUE(session.open("UISegmentedControl"));
    json first = VitrelloSession::byClass("UISegmentedControl", 0);
    json second = VitrelloSession::byClass("UISegmentedControl", 1);
    EXPECT_EQ(session.waitForValue(first, 0, "selectedSegmentIndex"), 0);
    EXPECT_EQ(session.value(first, "numberOfSegments"), 3);
    EXPECT_EQ(session.value(second, "selectedSegmentIndex"), 1);
    EXPECT_EQ(session.value(second, "numberOfSegments"), 2);
    ASSERT_EQ(VitrelloSession::code(session.command("ios.selectionItem.select", { { "query", first }, { "index", 2 } })), 100);
    EXPECT_EQ(session.waitForValue(first, 2, "selectedSegmentIndex"), 2);
    EXPECT_EQ(session.value(second, "selectedSegmentIndex"), 1) << "the other control keeps its segment";
    ASSERT_EQ(VitrelloSession::code(session.tap(second, { { "tapType", 1 }, { "point", { { "x", 40 }, { "y", 14 } } } })), 100);
    EXPECT_EQ(session.waitForValue(second, 0, "selectedSegmentIndex"), 0);
    EXPECT_EQ(session.value(first, "selectedSegmentIndex"), 2);
}

}
