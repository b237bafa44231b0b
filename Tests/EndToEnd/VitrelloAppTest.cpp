// The host app started as its own process, driven over TCP as a runner
// would drive it.
#include "VitrelloProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using nlohmann::json;

namespace {

// Every element of a "ctrl.getElements" answer, depth first.
void eachElement(const json& node, const std::function<void(const json&)>& visit)
{
    if (node.is_object()) {
        // An object counts as an element when it carries a type or an identifier; other objects
        // are only passed through on the way down.
        if (node.contains("type") || node.contains("identifier"))
            visit(node);
        // Goes into every value whatever its key, so nested elements are found without naming the
        // key that holds them. The parent has already been visited by then.
        for (auto& [key, value] : node.items())
            eachElement(value, visit);
    } else if (node.is_array()) {
        for (auto& item : node)
            eachElement(item, visit);
    }
}

}

TEST(VitrelloApp, ShakesHandsWithARunnerAndQuitsCleanlyOnSigterm)
{
    VitrelloProcess app(VITRELLO_QA, { "--headless" });
    ASSERT_TRUE(app.started());
    BVTestRunnerClient runner;
    ASSERT_TRUE(app.connect(runner)) << app.log();
    auto info = runner.handshake();
    ASSERT_TRUE(info) << app.log();
    EXPECT_EQ((*info)["version"], "2");
    EXPECT_EQ((*info)["platformInfo"]["systemVersion"], "9.3");
    auto status = app.terminate();
    // Comes before the dereferences below, since an app that outlives the wait gives no status.
    ASSERT_TRUE(status) << "the app did not end on SIGTERM\n" << app.log();
    // A process killed by the signal itself does not count as exited, so the app has to handle
    // SIGTERM and return 0 to pass.
    EXPECT_TRUE(WIFEXITED(*status)) << app.log();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << app.log();
}

TEST(VitrelloApp, RefusesArgumentsItDoesNotUnderstand)
{
    // The test's own free port comes first; a later --port is read again.
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const char* port = "--port needs a whole number from 5000 to 65535";
    const Case cases[] = {
        { { "--port=1" }, "unknown argument: --port=1" },
        { { "--bogus" }, "unknown argument: --bogus" },
        { { "--device", "watch" }, "--device is phone or pad" },
        { { "--os", "nine" }, "--os needs a version such as 7.1 or 9.3" },
        { { "--port", "1" }, port },
        { { "--port", "4999" }, port },
        { { "--port", "65536" }, port },
        { { "--port", "eighty" }, port },
        { { "--port", "-8082" }, port },
        { { "--port" }, port },
    };
    for (const Case& c : cases) {
        // Labels the case in failure messages: "--port 4999" for a flag with a value, plain
        // "--port" for a flag alone.
        std::string name = c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments.back() : "");
        VitrelloProcess app(VITRELLO_QA, c.arguments);
        // The log is searched only after the exit, when the app can add nothing more to it.
        auto status = app.waitForExit();
        ASSERT_TRUE(status) << name;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 2) << name << "\n" << app.log();
        // The newline ties the match to the end of the message, so "--port=1" would not be
        // satisfied by a complaint about a longer argument.
        EXPECT_NE(app.log().find(std::string("VitrelloQA: ") + c.message + "\n"), std::string::npos) << name << "\n" << app.log();
    }
}

TEST(VitrelloApp, ListsTheRootMenuInOrder)
{
    VitrelloProcess app(VITRELLO_QA_TEST_HOST, { "--headless" });
    BVTestRunnerClient runner;
    ASSERT_TRUE(app.connect(runner)) << app.log();
    ASSERT_TRUE(runner.handshake()) << app.log();
    // The rows in the table's own coordinates: each cell's top and its
    // label's text, gathered at the top and again scrolled to the end.
    std::map<double, std::string> rows;
    // -1 reads the menu as it first stands, without scrolling; 20 is the index of the last of the
    // 21 rows. The two passes together have to cover the whole table.
    for (int last : { -1, 20 }) {
        if (last >= 0) {
            json params = { { "query", json::array({ { { "class", "UITableView" } } }) }, { "row", last }, { "section", 0 }, { "tvScrollPos", 3 } };
            ASSERT_EQ(BVTestRunnerClient::resultCode(runner.command("ios.scrollToRow", params, 20)), 100) << app.log();
        }
        auto elements = runner.command("ctrl.getElements", json::object(), 20);
        ASSERT_EQ(BVTestRunnerClient::resultCode(elements), 100) << (elements ? elements->dump() : "no answer") << app.log();
        eachElement(*elements, [&](const json& element) {
            if (element.value("type", "") != "UITableViewCell")
                return;
            double x = 0, y = 0;
            // Reads just the origin and leaves the size unparsed. The y becomes the row's key, so
            // a cell seen in both passes lands on one entry instead of being listed twice.
            std::sscanf(element["properties"].value("frame", "").c_str(), "{{%lf, %lf}", &x, &y);
            eachElement(element["children"], [&](const json& child) {
                if (child.value("type", "") == "UILabel")
                    rows[y] = child["properties"].value("text", "");
            });
        });
    }
    const char* menu[] = { "UIButton", "UISlider", "UISwitch", "UIStepper", "UITextField", "UITextView", "UISearchBar", "UISegmentedControl", "UIToolbar", "UITabBar",
        "UIPageControl", "UIDatePicker", "UIPickerView", "UITableView", "UICollectionView", "UIScrollView", "UIScrollView w/Image", "UIImageView", "UIWebView",
        "UIGestureRecognizers", "WKWebViewController" };
    std::vector<std::string> texts;
    // The map iterates by rising y, which gives the texts from the top row to the bottom one.
    for (auto& [y, text] : rows)
        texts.push_back(text);
    // Compares whole lists, so a missing, extra or swapped row fails.
    EXPECT_EQ(texts, std::vector<std::string>(std::begin(menu), std::end(menu)));
}
