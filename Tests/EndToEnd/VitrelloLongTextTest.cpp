// Long texts (a pasted token, right-to-left text without spaces, many
// short lines) in the controls of the app shown in its window: typing them
// costs in step with their length, the window's refresh leaves the main
// thread to a runner's commands while it draws them, and a search bar types
// as fast as a field. Bounds are ratios of sizes far apart, or hang
// detectors: a cost that grows with the square of the text, or a tap before
// each character, misses them by far, and a slow or busy machine does not.
#include "TestTime.h"
#include "VitrelloSession.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using nlohmann::json;

namespace {

std::string hebrew(size_t length)
{
    static const std::u8string_view letters = u8"אבגדהוזחטיכלמנסעפצקרשת";
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        size_t at = 2 * (i % (letters.size() / 2));
        text.append(reinterpret_cast<const char*>(letters.data()) + at, 2);
    }
    return text;
}

std::string lines(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "line\n";
    return text;
}

class VitrelloLongText : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "the window needs a display";
        ASSERT_TRUE(session.start());
    }

    // Opens the menu's entry and taps the control the text goes into.
    void openAndTap(const std::string& entry, const json& control)
    {
        ASSERT_TRUE(session.open(entry));
        ASSERT_EQ(VitrelloSession::code(session.tap(control)), 100);
    }

    // Seconds the command took to succeed; negative when it failed or did
    // not answer within `seconds`.
    double timed(const std::string& name, const json& params, double seconds = 120)
    {
        auto started = std::chrono::steady_clock::now();
        json reply = session.command(name, params, seconds);
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return VitrelloSession::code(reply) == 100 ? took : -1;
    }

    bool setText(const json& control, const std::string& text)
    {
        return timed("ios.text.setText", { { "query", control }, { "text", text }, { "typeText", false } }) >= 0;
    }

    // The fastest of `runs` typings of `text` into the emptied control,
    // without a pause between keys.
    double typing(const json& control, const std::string& text, int runs)
    {
        double fastest = -1;
        for (int run = 0; run < runs; ++run) {
            if (!setText(control, ""))
                return -1;
            double took = timed("ios.typeText", { { "query", control }, { "strValue", text }, { "keyDelay", 0 } });
            if (took < 0)
                return -1;
            fastest = fastest < 0 ? took : std::min(fastest, took);
        }
        return fastest;
    }

    // Seconds that ten queries over a second and a screenshot after them
    // waited, right after `text` was set into the control.
    double waitedAfterSetting(const json& control, const std::string& text)
    {
        if (!setText(control, text))
            return -1;
        // A query waits for the refresh under way. Renderings that cost the
        // square of the text and run back to back would make each wait for
        // a whole one.
        double waited = 0;
        for (int query = 0; query < 10; ++query) {
            double took = timed("ios.getValue", { { "query", VitrelloSession::byClass("UILabel", 0) }, { "property", "text" } }, 30);
            if (took < 0)
                return -1;
            waited += took;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        double shot = timed("ios.getValue", { { "query", control }, { "property", "text" }, { "screenshot", true } }, 30);
        return shot < 0 ? -1 : waited + shot;
    }

    // The third field: the one the text goes into.
    const json field = VitrelloSession::byClass("UITextField", 2);
    const json textView = VitrelloSession::byClass("UITextView");
    const json searchBar = VitrelloSession::byClass("UISearchBar");
    // Without --headless: the window shows.
    VitrelloSession session { {} };
};

// Sixteen times the text costs sixteen times the typing when it is linear,
// and 256 times when it is quadratic: a line at 64 holds on any machine.
TEST_F(VitrelloLongText, TypingSixteenTimesTheTextCostsAboutSixteenTimesAsMuch)
{
    openAndTap("UITextField", field);
    double small = typing(field, std::string(1000, 'y'), 3);
    ASSERT_GT(small, 0) << "typing 1,000 characters failed\n" << session.app().log();
    double large = typing(field, std::string(16000, 'y'), 1);
    ASSERT_GT(large, 0) << "typing 16,000 characters failed or did not answer\n" << session.app().log();
    RecordProperty("ratio", std::to_string(large / small));
    EXPECT_LT(large, 64 * small) << "1,000 characters: " << small << " s; 16,000: " << large << " s";
    EXPECT_EQ(session.value(field), std::string(16000, 'y'));
}

TEST_F(VitrelloLongText, QueriesRightAfterALongTextIsSetAnswerPromptly)
{
    openAndTap("UITextField", field);
    double waited = waitedAfterSetting(field, std::string(12000, 'y'));
    ASSERT_GE(waited, 0) << session.app().log();
    EXPECT_LT(waited, bv_test::hangLimitSeconds(4)) << "ten queries and a screenshot, each well under a second";
    EXPECT_EQ(session.value(field), std::string(12000, 'y'));

    // Many lines in a field show on its one line, drawn as fast.
    waited = waitedAfterSetting(field, lines(6400));
    ASSERT_GE(waited, 0) << session.app().log();
    EXPECT_LT(waited, bv_test::hangLimitSeconds(4)) << "32,000 characters of short lines";
    EXPECT_EQ(session.value(field), lines(6400));
}

TEST_F(VitrelloLongText, RightToLeftTextWithoutSpacesInATextViewCostsInStepWithItsLength)
{
    openAndTap("UITextView", textView);
    double small = typing(textView, hebrew(2000), 3);
    ASSERT_GT(small, 0) << "typing 2,000 characters failed\n" << session.app().log();
    double large = typing(textView, hebrew(32000), 1);
    ASSERT_GT(large, 0) << "typing 32,000 characters failed or did not answer\n" << session.app().log();
    // In step with the length, 16 times as much; with its square, 256.
    RecordProperty("ratio", std::to_string(large / small));
    EXPECT_LT(large, 64 * small) << "2,000 characters: " << small << " s; 32,000: " << large << " s";
    EXPECT_EQ(session.value(textView), hebrew(32000));

    double waited = waitedAfterSetting(textView, hebrew(32000));
    ASSERT_GE(waited, 0) << session.app().log();
    EXPECT_LT(waited, bv_test::hangLimitSeconds(4)) << "ten queries and a screenshot after 32,000 characters were set";
}

TEST_F(VitrelloLongText, ASearchBarBeingEditedTypesAsFastAsAField)
{
    ASSERT_TRUE(session.open("UISearchBar"));
    // The bar starts hidden above the list: pulling the list down brings it out.
    json table = VitrelloSession::byClass("UITableView");
    ASSERT_EQ(session.waitForValue(table, "{0, 44}", "contentOffset"), "{0, 44}");
    ASSERT_EQ(VitrelloSession::code(session.command("ios.drag", { { "query", table }, { "dragType", 1 }, { "toPoint", { { "x", 160 }, { "y", 450 } } }, { "steps", 30 } })), 100);
    ASSERT_EQ(session.waitForValue(table, "{0, -0}", "contentOffset"), "{0, -0}");
    ASSERT_EQ(VitrelloSession::code(session.tap(searchBar)), 100);
    EXPECT_EQ(session.value(searchBar, "isFirstResponder"), true) << "the bar is first responder while its field is";

    // A tap before each character took 0.6 s: 200 of them, two minutes.
    double took = timed("ios.typeText", { { "query", searchBar }, { "strValue", "An" + std::string(198, 'x') }, { "keyDelay", 0 } });
    ASSERT_GE(took, 0) << session.app().log();
    EXPECT_LT(took, bv_test::hangLimitSeconds(20)) << "200 characters";
    EXPECT_EQ(session.value(searchBar), "An" + std::string(198, 'x'));

    // The list still follows each change.
    ASSERT_GE(timed("ios.text.setText", { { "query", searchBar }, { "text", "An" }, { "typeText", false } }), 0);
    std::vector<json> tables = VitrelloSession::elementsOfType(session.command("ctrl.getElements"), "UITableView");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(VitrelloSession::labelsTopToBottom(tables[1]), std::vector<std::string> { "Andromeda" });
}

}
