/*
 * Checks the functions that turn JSON text into containers and containers into text. Reading
 * accepts either kind of container but logs the one that was not asked for; writing gives compact
 * text or an error.
 */
#include "BVJSONText.h"

#include "NSLog.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;

namespace {

TEST(BVJSONText, ReadsContainersAndLogsTheUnexpectedKind)
{
    static const char* const arrayLog = "Decoded non-array JSON value into array variable";
    static const char* const objectLog = "Decoded non-dictionary JSON value into dictionary variable";
    // The wrong container is still returned and only logged, so "{}" read as an array gives {}
    // without an error. Scalars and broken text give no value, and both a log line and an error.
    struct Case {
        const char* text;
        bool asArray;
        std::optional<json> expected;
        bool logged;
        bool error;
    } cases[] = {
        { "[1]", true, json::array({ 1 }), false, false },
        { "{}", true, json::object(), true, false },
        { "{\"a\": 1}", false, json { { "a", 1 } }, false, false },
        { "[]", false, json::array(), true, false },
        { "5", true, std::nullopt, true, true },
        { "\"text\"", false, std::nullopt, true, true },
        { "[1,", true, std::nullopt, true, true },
        { "", false, std::nullopt, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScopedLogCapture log;
        Ref<NSError> error;
        auto value = c.asArray ? bvArrayFromJSONString(c.text, &error) : bvDictionaryFromJSONString(c.text, &error);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(bool(error), c.error);
        // The message depends on the kind asked for, not on the kind found.
        EXPECT_EQ(log.lines(), c.logged ? std::vector<std::string> { c.asArray ? arrayLog : objectLog } : std::vector<std::string> {});
    }
}

TEST(BVJSONText, WritesCompactText)
{
    Ref<NSError> error;
    auto text = bvJSONString(json::parse(R"({"a": [1, 2.5, "x"], "b": {"c": null}})"), &error);
    ASSERT_TRUE(text);
    EXPECT_FALSE(error);
    EXPECT_EQ(*text, R"({"a":[1,2.5,"x"],"b":{"c":null}})");

    // The byte 0xff is not valid UTF-8 and becomes U+FFFD, the bytes EF BF BD, instead of failing
    // the whole text.
    auto replaced = bvJSONString(json::array({ "bad \xff" }));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(*replaced, "[\"bad \xEF\xBF\xBD\"]");
}

TEST(BVJSONText, RefusesValuesJSONCannotCarry)
{
    // The infinity lies two arrays deep, so the check must reach nested values. Text and null are
    // refused only as the top level.
    struct Case {
        const char* name;
        json value;
    } cases[] = {
        { "nan", json { { "n", std::nan("") } } },
        { "infinity", json::array({ json::array({ HUGE_VAL }) }) },
        { "binary", json { { "b", json::binary({ 1, 2 }) } } },
        { "top-level text", json("text") },
        { "top-level null", json() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<NSError> error;
        EXPECT_FALSE(bvJSONString(c.value, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), "com.quorbel.brevant.json");
        EXPECT_EQ(error->code(), 1);
        EXPECT_FALSE(error->localizedDescription().empty());
    }
}

}
