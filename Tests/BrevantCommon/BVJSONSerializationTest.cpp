#include "BVJSONSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

// Equal values of equal types all the way down: the library's own equality
// takes 1, 1u and 1.0 for one another.
bool sameValue(const json& a, const json& b)
{
    if (a.type() != b.type())
        return false;
    if (a.is_number_float())
        return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
    if (a.is_array()) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!sameValue(a[i], b[i]))
                return false;
        }
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size())
            return false;
        for (auto member = a.begin(); member != a.end(); ++member) {
            auto other = b.find(member.key());
            if (other == b.end() || !sameValue(*member, *other))
                return false;
        }
        return true;
    }
    return a == b;
}

// The library's own reading of the text, or nothing where it refuses it.
std::optional<json> libraryReading(std::string_view text)
{
    json value = json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

}

// Every text reads as the library reads it: the same values of the same
// types, and the same texts refused.
TEST(BVParseJSON, ReadsAsTheLibraryReads)
{
    const std::string texts[] = {
        // Values at the top and nested.
        "0", "-0", "1", "-1", "null", "true", "false", "\"\"", "[]", "{}", " \t\r\n[ 1 , 2 ]\n ",
        R"({"id":"m1","fromId":"runner","toId":"agent","data":{"cmd":"ios.tap","params":{"query":[{"class":"UIButton"}]}}})",
        R"([{"a":[{"b":[[],{}]}]},null,true,false,"x"])",
        // Numbers: unsigned when whole and not negative, floats past 64 bits.
        "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809", "1.5", "-0.0", "1e2", "1E+2",
        "1e-2", "2.5e-3", "0.1", "1e308", "1.7976931348623157e308", "4.9e-324", "1e-400", "123456789012345678901234567890",
        // Strings: escapes, surrogate pairs, raw UTF-8.
        R"("\"\\\/\b\f\n\r\t")", R"("\u0000\u001f\u00e9\u20AC")", R"("\ud83d\ude00")", "\"caf\xc3\xa9 \xf0\x9f\x98\x80\"",
        // A later duplicate wins.
        R"({"a":1,"a":{"b":2}})",
        // A byte order mark is skipped.
        "\xEF\xBB\xBF{\"a\":1}",
        // Refused.
        "", " ", "01", "-01", "1.", ".5", "+1", "-", "1e", "1e+", "0x10", "NaN", "Infinity", "-Infinity", "1e400", "-1e400", "[1,]",
        "[,1]", "{,}", R"({"a"})", R"({"a":1,})", R"({"a" 1})", "{a:1}", "{1:1}", "tru", "nul", "falsey", "[1 2]", "[1]x", "1 2",
        "[", "]", "{", R"({"a":)", "'a'", "//c\n1", "/*c*/1", R"("\x")", R"("\u12")", R"("\uZZZZ")", R"("\ud800")",
        R"("\udc00")", R"("\ud800\u0041")", R"("\ud800x")", "\"a\x01\"", "\"tab\there\"", "\"\xff\"", "\"\xc0\xaf\"",
        "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xe2\x82\"", "\"unterminated", "\xEF\xBB", "\xEF\xBB\xBF", std::string("[\0]", 3),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << "text: " << json(text).dump(-1, ' ', true, json::error_handler_t::replace));
        std::optional<json> expected = libraryReading(text);
        json value = "untouched";
        Ref<NSError> error;
        bool read = bvParseJSON(text, value, &error);
        ASSERT_EQ(read, expected.has_value());
        if (read) {
            EXPECT_TRUE(sameValue(value, *expected)) << value.dump() << " against " << expected->dump();
            EXPECT_FALSE(error);
        } else {
            EXPECT_EQ(value, "untouched") << "the value place is written only on success";
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), BVJSONParseErrorDomain);
            EXPECT_EQ(error->code(), BVJSONParseErrorCode);
            EXPECT_FALSE(error->localizedDescription().empty());
        }
    }
}

// The library stops at a NUL byte as at the end of the text; here it is a
// byte like any other, and text after a value is refused.
TEST(BVParseJSON, ANulByteIsNotTheEnd)
{
    json value;
    for (const std::string& text : { std::string("1\0", 2), std::string("{}\0garbage", 10) })
        EXPECT_FALSE(bvParseJSON(text, value)) << text.size();
    ASSERT_TRUE(bvParseJSON(std::string("\"a\\u0000b\"", 10), value));
    EXPECT_EQ(value.get<std::string>(), std::string("a\0b", 3));
}

// An object's members go straight to the places the reader names; text that
// is JSON but no object is refused without an error, text that is no JSON
// with one.
TEST(BVParseJSON, MembersGoWhereTheReaderSays)
{
    json a, b, other;
    std::vector<std::string> keys;
    auto slotFor = [&](std::string_view key) -> json& {
        keys.emplace_back(key);
        return key == "a" ? a : key == "b" ? b : other;
    };
    ASSERT_TRUE(bvParseJSONMembers("\xEF\xBB\xBF { \"b\": [1, {\"a\": 2}], \"x\": 3, \"a\": 1, \"a\": {\"c\": null} } ", slotFor));
    EXPECT_EQ(keys, (std::vector<std::string> { "b", "x", "a", "a" })) << "nested members are the value's own";
    EXPECT_EQ(a, (json { { "c", nullptr } }));
    EXPECT_EQ(b, json::parse(R"([1, {"a": 2}])"));
    EXPECT_EQ(other, 3);

    for (const char* text : { "[1]", "\"text\"", "null", "1" }) {
        Ref<NSError> error;
        EXPECT_FALSE(bvParseJSONMembers(text, slotFor, &error)) << text;
        EXPECT_FALSE(error) << text;
    }
    for (const char* text : { "", "{", R"({"a": 1} x)", R"({"a": 1,})", "[1", "{\"a\": \"\xff\"}" }) {
        Ref<NSError> error;
        EXPECT_FALSE(bvParseJSONMembers(text, slotFor, &error)) << text;
        EXPECT_TRUE(error) << text;
    }
}

// Nesting is bounded while reading, so that copying, writing and comparing
// the value cannot exhaust the stack; a long run of brackets is refused
// without exhausting it either.
TEST(BVParseJSON, NestingIsBounded)
{
    auto nested = [](size_t depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); };
    json value;
    EXPECT_TRUE(bvParseJSON(nested(BVJSONMaximumDepth, '[', ']'), value));
    std::string objects;
    for (size_t i = 0; i < BVJSONMaximumDepth; ++i)
        objects += "{\"a\":";
    objects += "1" + std::string(BVJSONMaximumDepth, '}');
    EXPECT_TRUE(bvParseJSON(objects, value));

    for (const std::string& text : { nested(BVJSONMaximumDepth + 1, '[', ']'), "{\"a\":" + objects + "}", std::string(1000000, '[') }) {
        Ref<NSError> error;
        EXPECT_FALSE(bvParseJSON(text, value, &error));
        ASSERT_TRUE(error);
        EXPECT_NE(error->localizedDescription().find("nested too deeply"), std::string::npos) << error->localizedDescription();
    }
}

// Texts in which the library's writer and the agent's reading meet: a value
// read back and written again is the text the library writes for it.
TEST(BVParseJSON, WritingWhatWasReadGivesTheLibrarysText)
{
    const char* texts[] = {
        R"({"b":[1,-2,3.5,1e+16,1000000.0,0.1,-0.0,18446744073709551615],"a":"\u00e9\n","c":null,"d":{"e":true}})",
        R"(["\u0001","\ud83d\ude00",-5,2.5e-3,"bad \u00ff"])",
    };
    for (const char* text : texts) {
        json value;
        ASSERT_TRUE(bvParseJSON(text, value)) << text;
        EXPECT_EQ(bvWriteJSON(value), json::parse(text).dump()) << text;
    }
}
