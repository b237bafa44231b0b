#pragma once

// One app driven by the tests' runner: started, connected and past the
// handshake, with the commands a test uses to move through the screens and
// read what they show.

#include "TestTime.h"
#include "VitrelloProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define VITRELLO_SESSION_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VITRELLO_SESSION_SANITIZED 1
#endif
#endif

class VitrelloSession {
public:
#if defined(VITRELLO_SESSION_SANITIZED)
    static constexpr bool kSanitized = true;
#else
    static constexpr bool kSanitized = false;
#endif

    using json = nlohmann::json;

    // The app's arguments when a test gives none: the sanitizer tree shows
    // the window (when there is a display), so that drawing runs under the
    // sanitizers too; other trees stay headless.
    static std::vector<std::string> defaultArguments()
    {
        if (kSanitized)
            return {};
        return { "--headless" };
    }

    explicit VitrelloSession(std::vector<std::string> arguments = defaultArguments(), std::string program = VITRELLO_QA_TEST_HOST)
        : m_app(std::move(program), std::move(arguments))
    {
    }

    // Connects and shakes hands; false (with the app's log for the failure) otherwise.
    ::testing::AssertionResult start()
    {
        if (!m_app.connect(m_runner))
            return ::testing::AssertionFailure() << "no connection\n" << m_app.log();
        if (!m_runner.handshake())
            return ::testing::AssertionFailure() << "no handshake\n" << m_app.log();
        return ::testing::AssertionSuccess();
    }

    VitrelloProcess& app() { return m_app; }
    BVTestRunnerClient& runner() { return m_runner; }

    // The reply's data; an empty object when none came.
    json command(const std::string& name, json params = json::object(), double seconds = 30)
    {
        auto reply = m_runner.command(name, std::move(params), seconds);
        return reply ? *reply : json::object();
    }
    static long code(const json& reply) { return BVTestRunnerClient::resultCode(reply); }

    static json byTag(long tag, const char* cls = "UILabel") { return json::array({ { { "class", cls }, { "properties", { { "tag", tag } } } } }); }
    static json byClass(const char* cls, long index = 0) { return json::array({ { { "class", cls }, { "index", index } } }); }
    static json byText(const std::string& text, const char* cls = "UILabel")
    {
        return json::array({ { { "class", cls }, { "properties", { { "text", text } } } } });
    }

    // A row of the root menu by its text, which the screens' titles repeat.
    static json menuRow(const std::string& entry)
    {
        return json::array({ { { "class", "UITableView" } }, { { "class", "UILabel" }, { "properties", { { "text", entry } } } } });
    }

    // A property of the element found by `query`, null when it cannot be read.
    json value(const json& query, const std::string& property = "text")
    {
        json reply = command("ios.getValue", { { "query", query }, { "property", property } });
        if (code(reply) != 100 || !reply.contains("params"))
            return nullptr;
        return reply["params"].value("value", json());
    }

    // Reads the property until it shows `expected` or the time is up; answers the last value read.
    json waitForValue(const json& query, const json& expected, const std::string& property = "text", double seconds = 15)
    {
        bv_test::Deadline deadline(seconds);
        json seen = value(query, property);
        while (seen != expected && !deadline.passed()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            seen = value(query, property);
        }
        return seen;
    }

    // Reads the property until it can be read or the time is up; null when it never could.
    json waitForReadable(const json& query, const std::string& property, double seconds = 15)
    {
        bv_test::Deadline deadline(seconds);
        json seen = value(query, property);
        while (seen.is_null() && !deadline.passed()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            seen = value(query, property);
        }
        return seen;
    }

    // Whether the query finds a view now.
    bool exists(const json& query)
    {
        json reply = command("ios.elementExists", { { "query", query } });
        return reply.contains("params") && reply["params"].value("exists", false);
    }

    // Asks until the query finds a view (or none, for `expected` false) or the time is up.
    bool waitForExists(const json& query, bool expected, double seconds = 30)
    {
        bv_test::Deadline deadline(seconds);
        while (exists(query) != expected) {
            if (deadline.passed())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }

    json tap(const json& query, json extra = json::object())
    {
        json params = { { "query", query }, { "tapType", 0 } };
        params.update(extra);
        return command("ios.tap", params);
    }

    // Opens the root menu's entry: brings its row on screen and taps it.
    ::testing::AssertionResult open(const std::string& entry)
    {
        auto row = std::find(menu().begin(), menu().end(), entry);
        if (row == menu().end())
            return ::testing::AssertionFailure() << entry << " is not in the menu";
        json scrolled = command("ios.scrollToRow", { { "query", byClass("UITableView") }, { "row", row - menu().begin() }, { "section", 0 }, { "tvScrollPos", 2 } });
        if (code(scrolled) != 100)
            return ::testing::AssertionFailure() << "scrolling to " << entry << ": " << scrolled.dump();
        json tapped = tap(byText(entry));
        if (code(tapped) != 100)
            return ::testing::AssertionFailure() << "tapping " << entry << ": " << tapped.dump() << "\n" << m_app.log();
        return ::testing::AssertionSuccess();
    }

    // The elements of a "ctrl.getElements" answer (or of an element's
    // subtree) of one class, in the order of the tree.
    static std::vector<json> elementsOfType(const json& node, const std::string& type)
    {
        std::vector<json> found;
        std::function<void(const json&)> walk = [&](const json& item) {
            if (item.is_object() && item.contains("type") && item["type"] == type)
                found.push_back(item);
            if (item.is_object() || item.is_array())
                for (auto& [key, value] : item.items())
                    walk(value);
        };
        walk(node);
        return found;
    }

    // The texts of the labels within an element, top to bottom as laid out
    // (frames add up from parent to child).
    static std::vector<std::string> labelsTopToBottom(const json& element)
    {
        std::vector<std::pair<double, std::string>> found;
        std::function<void(const json&, double)> walk = [&](const json& node, double top) {
            if (!node.is_object())
                return;
            double y = top;
            if (node.contains("properties") && node["properties"].is_object()) {
                double x = 0, frameY = 0;
                if (std::sscanf(node["properties"].value("frame", "").c_str(), "{{%lf, %lf}", &x, &frameY) == 2)
                    y = top + frameY;
                if (node.value("type", "") == "UILabel" && node["properties"].contains("text") && node["properties"]["text"].is_string())
                    found.emplace_back(y, node["properties"]["text"].get<std::string>());
            }
            if (node.contains("children") && node["children"].is_array())
                for (auto& child : node["children"])
                    walk(child, y);
        };
        walk(element, 0);
        std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
        std::vector<std::string> texts;
        for (auto& [y, text] : found)
            texts.push_back(text);
        return texts;
    }

    static const std::vector<std::string>& menu()
    {
        static const std::vector<std::string> entries { "UIButton", "UISlider", "UISwitch", "UIStepper", "UITextField", "UITextView", "UISearchBar",
            "UISegmentedControl", "UIToolbar", "UITabBar", "UIPageControl", "UIDatePicker", "UIPickerView", "UITableView", "UICollectionView", "UIScrollView",
            "UIScrollView w/Image", "UIImageView", "UIWebView", "UIGestureRecognizers", "WKWebViewController" };
        return entries;
    }

private:
    VitrelloProcess m_app;
    BVTestRunnerClient m_runner;
};

// A test on one screen: the app started, shaken hands with and the screen
// opened from the menu.
class VitrelloScreenTest : public ::testing::Test {
protected:
    void open(const std::string& entry)
    {
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.open(entry));
    }

    VitrelloSession session;
};
