#include "NSException.h"
#include "NSString.h"

#include <gtest/gtest.h>

TEST(String, LengthsCountUtf16Units)
{
    struct Case {
        const char* text;
        NSUInteger length;
    };
    const Case cases[] = {
        { "", 0 },
        { "plain", 5 },
        { "é", 1 },
        { "e\xCC\x81", 2 }, // e + combining accent
        { "日本語", 3 },
        { "😀", 2 },
        { "a😀b", 4 },
        { "🇩🇪", 4 },
        { "\xFF", 1 }, // an invalid byte counts as one U+FFFD
        { "\xF0\x9F\x98", 3 }, // a truncated sequence: one per byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSString::create(c.text)->length(), c.length) << c.text;
}

TEST(String, CharactersAreUtf16Units)
{
    auto text = "a😀"_ns;
    EXPECT_EQ(text->characterAtIndex(0), u'a');
    EXPECT_EQ(text->characterAtIndex(1), 0xD83D);
    EXPECT_EQ(text->characterAtIndex(2), 0xDE00);
    EXPECT_THROW(text->characterAtIndex(3), NSException);
    EXPECT_EQ(text->utf16(), u"a😀");
    EXPECT_TRUE(NSString::stringWithCharacters(u"a😀")->isEqualToString(text.get()));
    // A lone surrogate cannot be UTF-8: it becomes U+FFFD.
    EXPECT_EQ(NSString::stringWithCharacters(std::u16string(1, char16_t(0xD83D)))->UTF8String(), "\xEF\xBF\xBD");
}

TEST(String, EqualityHashAndOrder)
{
    EXPECT_TRUE("abc"_ns->isEqual("abc"_ns.get()));
    EXPECT_EQ("abc"_ns->hash(), "abc"_ns->hash());
    EXPECT_FALSE("abc"_ns->isEqual("abd"_ns.get()));
    EXPECT_FALSE("abc"_ns->isEqual(nullptr));
    EXPECT_EQ("abc"_ns->compare("abd"_ns.get()), NSOrderedAscending);
    EXPECT_EQ("b"_ns->compare("abd"_ns.get()), NSOrderedDescending);
    EXPECT_EQ("b"_ns->compare("b"_ns.get()), NSOrderedSame);
    EXPECT_TRUE("prefix-rest"_ns->hasPrefix("prefix"));
    EXPECT_TRUE("prefix-rest"_ns->hasSuffix("rest"));
}

TEST(String, NumericValues)
{
    struct Case {
        const char* text;
        double number;
        NSInteger integer;
        bool boolean;
    };
    const Case cases[] = {
        { "42", 42, 42, true },
        { " -1.5xyz", -1.5, -1, true },
        { "YES", 0, 0, true },
        { "no", 0, 0, false },
        { "0", 0, 0, false },
        { "", 0, 0, false },
        { "t", 0, 0, true },
    };
    for (const auto& c : cases) {
        auto text = NSString::create(c.text);
        EXPECT_EQ(text->doubleValue(), c.number) << c.text;
        EXPECT_EQ(text->integerValue(), c.integer) << c.text;
        EXPECT_EQ(text->boolValue(), c.boolean) << c.text;
    }
}

// What is not UTF-8 becomes U+FFFD: a stray or cut-short byte each, a
// surrogate written in three bytes once; two such forms that pair up become
// their character.
TEST(String, InvalidTextIsRepairedAndTold)
{
    struct Case {
        std::string text;
        std::string repaired;
    };
    const Case cases[] = {
        { "plain é 😀", "plain é 😀" },
        { "ab\xB5" "cd", "ab\uFFFD" "cd" },
        { "\xB5", "\uFFFD" },
        { "\xF0\x9F\x98", "\uFFFD\uFFFD\uFFFD" },
        { "\xC0\xAF", "\uFFFD\uFFFD" }, // overlong "/"
        { "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD" }, // past U+10FFFF
        { "a\xED\xA0\x80" "b", "a\uFFFD" "b" }, // lone high surrogate
        { "\xED\xB0\x80", "\uFFFD" }, // lone low surrogate
        { "\xED\xA0\xBD\xED\xB8\x80", "😀" },
        { "\xED\xB8\x80\xED\xA0\xBD", "\uFFFD\uFFFD" }, // the pair the wrong way round
        { "\xEF\xBF\xBD", "\uFFFD" }, // U+FFFD itself is valid
    };
    for (const Case& test : cases) {
        EXPECT_EQ(objc::sanitizeUtf8(test.text), test.repaired) << test.text;
        EXPECT_EQ(objc::isValidUtf8(test.text), test.text == test.repaired) << test.text;
        EXPECT_TRUE(objc::isValidUtf8(test.repaired)) << test.text;
    }
}
