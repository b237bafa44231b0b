/*
 * Checks a streaming JSON writer and the text fragments that can be embedded in JSON values. The
 * helpers form a round trip: one writes a value through a fresh writer, the other reads text back
 * and fails the test if it does not parse. Strings are compared with the output of bvWriteJSON, so
 * the streaming path and the whole-value path must agree byte for byte. The fragment tests then
 * follow ready-made text into a payload and out again unchanged.
 */
#include "BVJSONSerialization.h"
#include "BVJSONWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using json = nlohmann::json;

namespace {

std::string written(const json& value)
{
    BVJSONWriter writer;
    writer.value(value);
    return std::string(writer.text());
}

json parsed(std::string_view text)
{
    json value;
    Ref<NSError> error;
    // A failed parse is recorded without stopping the test, and the caller then gets a null value.
    EXPECT_TRUE(bvParseJSON(text, value, &error)) << text << ": " << (error ? error->localizedDescription() : "");
    return value;
}

}

// Texts read the same as the library writes them, escapes and bad bytes
// included, so an answer does not depend on which path wrote it.
TEST(BVJSONWriter, StringsAreWrittenAsTheLibraryWritesThem)
{
    const std::string texts[] = {
        "",
        "plain",
        "quote \" and backslash \\",
        "controls \b\f\n\r\t \x01\x1f end",
        std::string("nul \0 inside", 12),
        "delete \x7f stays",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
        "bad \xff byte",
        "cut \xe2\x82",
        "overlong \xc0\xaf",
        "surrogate \xed\xa0\x80",
        "beyond \xf4\x90\x80\x80",
    };
    for (const std::string& text : texts) {
        BVJSONWriter writer;
        writer.string(text);
        EXPECT_EQ(writer.text(), bvWriteJSON(json(text))) << json(text).dump(-1, ' ', true, json::error_handler_t::replace);
    }
}

TEST(BVJSONWriter, ValuesReadBackEqual)
{
    const json values[] = {
        nullptr,
        true,
        -42,
        std::numeric_limits<long long>::min(),
        std::numeric_limits<unsigned long long>::max(),
        0.1,
        -2.5e-300,
        1e300,
        json::array(),
        json::object(),
        json { { "a", json::array({ 1, "two", json { { "three", nullptr } } }) }, { "b\n", json::object() }, { "c", json::array({ json::array() }) } },
    };
    for (const json& value : values)
        EXPECT_EQ(parsed(written(value)), value) << value.dump();
}

TEST(BVJSONWriter, NumbersStayFloatsAndNonFiniteOnesAreNull)
{
    // The fraction is kept, since a bare 1 would be read back as an integer.
    EXPECT_EQ(written(1.0), "1.0");
    EXPECT_EQ(written(-0.0), "-0.0");
    EXPECT_TRUE(parsed(written(1e20)).is_number_float());
    EXPECT_EQ(parsed(written(1e20)), 1e20);
    // JSON has no form for NaN or infinity, so null takes their place and the following comma
    // still appears.
    for (double odd : { std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() })
        EXPECT_EQ(written(json::array({ odd, 1 })), "[null,1]") << odd;
}

TEST(BVJSONWriter, CommasFollowTheStructure)
{
    BVJSONWriter writer;
    writer.beginArray();
    writer.beginObject();
    writer.key("a");
    writer.integer(1);
    writer.key("b");
    writer.beginArray();
    writer.endArray();
    writer.key("c");
    // Raw text counts as the value of key c, so endObject can follow directly and the next value
    // still gets its comma.
    writer.raw("{\"d\":[true]}");
    writer.endObject();
    writer.boolean(false);
    writer.null();
    writer.endArray();
    EXPECT_EQ(writer.text(), R"([{"a":1,"b":[],"c":{"d":[true]}},false,null])");
}

// A fragment travels inside a payload and is written where it stands; only
// binary data of the fragment kind is taken for text.
TEST(BVJSONFragment, IsWrittenInPlace)
{
    json payload = { { "params", { { "elements", bvJSONFragment(R"([{"x":"y"},2])") }, { "navHash", "h" } } }, { "result", { { "code", 0 } } } };
    EXPECT_EQ(bvWriteJSON(payload), R"({"params":{"elements":[{"x":"y"},2],"navHash":"h"},"result":{"code":0}})");
    EXPECT_EQ(bvJSONFragmentText(payload["params"]["elements"]), R"([{"x":"y"},2])");

    BVJSONWriter writer;
    writer.reserve(1 << 20);
    writer.beginArray();
    writer.string("x");
    writer.endArray();
    // Taking the fragment empties the writer and resets its comma state, so it can be used again
    // for a new value.
    json taken = writer.takeFragment();
    EXPECT_EQ(bvJSONFragmentText(taken), R"(["x"])");
    EXPECT_EQ(writer.text(), "");
    writer.integer(1);
    EXPECT_EQ(writer.text(), "1") << "no comma after the handed-over text";

    // Binary data of subtype 7 and, below, of no subtype are both refused as fragments, as is a
    // plain string that happens to hold JSON.
    json other = json::binary({ 1, 2 }, 7);
    EXPECT_FALSE(bvJSONFragmentText(other));
    EXPECT_FALSE(bvJSONFragmentText(json::binary({ '1' })));
    EXPECT_FALSE(bvJSONFragmentText("[1]"));
    json mixed = json::array({ other, bvJSONFragment("1") });
    EXPECT_EQ(bvWriteJSON(mixed), "[" + other.dump() + ",1]");
}

TEST(BVJSONFragment, ValuesWithoutFragmentsAreWrittenAsBefore)
{
    json value = { { "n", 1.0 }, { "s", "bad \xff" }, { "a", json::array({ 1e15, 0.1 }) } };
    EXPECT_EQ(bvWriteJSON(value), value.dump(-1, ' ', false, json::error_handler_t::replace));
}
