/*
 * Checks string helpers that take UTF-8 text but count lengths, positions and ranges in UTF-16
 * units, as NSString does. Most tests run a table of cases through one helper and print the
 * failing text. A search that finds nothing gives NSNotFound with length 0, while a range or index
 * beyond the end throws NSException.
 */
#include "NSStringAdditions.h"

#include "NSException.h"

#include <gtest/gtest.h>

TEST(StringAdditions, Utf16Lengths)
{
    struct Case {
        const char* text;
        NSUInteger units;
    };
    // A character above U+FFFF takes two units, so the emoji counts 2 and the thumb with its
    // skin-tone modifier 4. Bytes that are not UTF-8 count one unit each here.
    const Case cases[] = { { "", 0 }, { "abc", 3 }, { "é", 1 }, { "日本", 2 }, { "😀", 2 }, { "a😀b", 4 }, { "👍🏽", 4 }, { "\xFF\xFE", 2 } };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(StringAdditions, Trimming)
{
    struct Case {
        const char* text;
        const char* withNewlines;
        const char* spacesOnly;
    };
    // Trimming spaces only stops at the first newline from either end: in the second case the tab
    // goes, but the newline after it and all that follows stay. The line separator and next-line
    // characters count as newlines, so only the first helper removes them.
    const Case cases[] = {
        { "  a b  ", "a b", "a b" },
        { "\t\n x \r\n", "x", "\n x \r\n" },
        { "\xC2\xA0x\xE2\x80\x83", "x", "x" }, // no-break space, em space
        { "\xE2\x80\xA8x\xC2\x85", "x", "\xE2\x80\xA8x\xC2\x85" }, // line separator, next line
        { " \n\t ", "", "\n" },
        { "", "", "" },
        { "😀 ", "😀", "😀" },
        { "\xE2\x80\x8Bx", "\xE2\x80\x8Bx", "\xE2\x80\x8Bx" }, // zero-width space is no whitespace
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringByTrimmingWhitespaceAndNewlines(c.text), c.withNewlines) << c.text;
        EXPECT_EQ(stringByTrimmingWhitespace(c.text), c.spacesOnly) << c.text;
    }
}

TEST(StringAdditions, Components)
{
    using List = std::vector<std::string>;
    // Three commas give four pieces: a piece is kept even when it is empty, also at either end. An
    // empty separator splits nothing, and empty text gives one empty piece.
    EXPECT_EQ(componentsSeparatedByString("a,b,,c", ","), (List { "a", "b", "", "c" }));
    EXPECT_EQ(componentsSeparatedByString(",a,", ","), (List { "", "a", "" }));
    EXPECT_EQ(componentsSeparatedByString("a||b", "||"), (List { "a", "b" }));
    EXPECT_EQ(componentsSeparatedByString("abc", ""), (List { "abc" }));
    EXPECT_EQ(componentsSeparatedByString("", ","), (List { "" }));
    EXPECT_EQ(componentsSeparatedByString("10.3.1", "."), (List { "10", "3", "1" }));
    EXPECT_EQ(componentsJoinedByString({ "a", "b", "c" }, "|"), "a|b|c");
    EXPECT_EQ(componentsJoinedByString({}, "|"), "");
}

TEST(StringAdditions, RangesCountUtf16Units)
{
    struct Case {
        const char* text;
        const char* search;
        NSUInteger options;
        NSRange range;
    };
    // In "é😀é" the first letter is unit 0 and the emoji units 1 and 2, so the backwards search
    // finds the last letter at 3. An anchored search matches only at the start, or with the
    // backwards option only at the end, which is why "bc" is found at 4 in one case and not at all
    // in the other. An empty search string is not found.
    const Case cases[] = {
        { "hello world", "world", 0, { 6, 5 } },
        { "😀 world", "world", 0, { 3, 5 } },
        { "é😀é", "é", NSBackwardsSearch, { 3, 1 } },
        { "Hello", "hello", 0, { NSNotFound, 0 } },
        { "Hello", "hELLo", NSCaseInsensitiveSearch, { 0, 5 } },
        { "ÄBC", "äb", NSCaseInsensitiveSearch, { 0, 2 } },
        { "abcabc", "abc", NSBackwardsSearch, { 3, 3 } },
        { "abcabc", "bc", NSAnchoredSearch, { NSNotFound, 0 } },
        { "abcabc", "bc", NSAnchoredSearch | NSBackwardsSearch, { 4, 2 } },
        { "abc", "", 0, { NSNotFound, 0 } },
        { "ab", "abc", 0, { NSNotFound, 0 } },
    };
    for (const auto& c : cases) {
        NSRange found = rangeOfString(c.text, c.search, c.options);
        EXPECT_EQ(found, c.range) << c.text << " / " << c.search << " gave " << NSStringFromRange(found);
    }
    // The result counts from the start of the text, not of the range. Units 1 to 5 hold the second
    // "abc" at 3; a range one unit shorter cuts off its last letter. The range in the throwing
    // case ends at 4 in a text of 3.
    EXPECT_EQ(rangeOfString("abcabc", "abc", 0, NSMakeRange(1, 5)), NSMakeRange(3, 3));
    EXPECT_EQ(rangeOfString("abcabc", "abc", 0, NSMakeRange(1, 4)), NSMakeRange(NSNotFound, 0));
    EXPECT_THROW(rangeOfString("abc", "a", 0, NSMakeRange(2, 2)), NSException);
    EXPECT_TRUE(containsString("a😀b", "😀"));
    EXPECT_FALSE(containsString("abc", ""));
}

TEST(StringAdditions, Comparisons)
{
    struct Case {
        const char* a;
        const char* b;
        NSUInteger options;
        NSComparisonResult result;
    };
    // The numeric option compares runs of digits by value: 4 is less than 10, so "8.4" comes
    // before "8.10", and leading zeros don't count. Without it "9.3" follows "10.0", as '9' is
    // above '1'. The numbers of 23 and 24 digits are too large for 64 bits, so parsing the runs
    // into integers would not do.
    const Case cases[] = {
        { "9.3", "10.0", NSNumericSearch, NSOrderedAscending },
        { "10.0", "10.0", NSNumericSearch, NSOrderedSame },
        { "10.0.1", "10.0", NSNumericSearch, NSOrderedDescending },
        { "8.4", "8.10", NSNumericSearch, NSOrderedAscending },
        { "7.1.2", "7.1.10", NSNumericSearch, NSOrderedAscending },
        { "01", "1", NSNumericSearch, NSOrderedSame },
        { "Name2.txt", "Name25.txt", NSNumericSearch, NSOrderedAscending },
        { "99999999999999999999999", "100000000000000000000000", NSNumericSearch, NSOrderedAscending },
        { "9.3", "10.0", 0, NSOrderedDescending },
        { "abc", "ABD", NSCaseInsensitiveSearch, NSOrderedAscending },
        { "ÉCOLE", "école", NSCaseInsensitiveSearch, NSOrderedSame },
        { "abc", "ABC", 0, NSOrderedDescending },
        { "", "a", 0, NSOrderedAscending },
        { "a", "", 0, NSOrderedDescending },
        { "", "", 0, NSOrderedSame },
        // By UTF-16 units: a surrogate pair (U+1F600) orders before U+FF21.
        { "😀", "\xEF\xBC\xA1", 0, NSOrderedAscending },
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare(c.a, c.b, c.options), c.result) << c.a << " vs " << c.b << " options " << c.options;
    EXPECT_EQ(caseInsensitiveCompare("Hello", "hello"), NSOrderedSame);
}

TEST(StringAdditions, CaseMapping)
{
    // The sigma at the end of the word becomes ς while the first becomes σ, so the mapping has to
    // look at neighbouring letters. Below, ß becomes two letters, so the result can be longer than
    // the input.
    EXPECT_EQ(lowercaseString("HeLLo ÄÖÜ ΣΑΣ"), "hello äöü σας");
    EXPECT_EQ(uppercaseString("straße é"), "STRASSE É");
    EXPECT_EQ(lowercaseString(""), "");
    EXPECT_EQ(lowercaseString("A\xFF"), "a\xEF\xBF\xBD");
}

TEST(StringAdditions, FoldingForSearch)
{
    constexpr NSUInteger both = NSCaseInsensitiveSearch | NSDiacriticInsensitiveSearch;
    struct Case {
        const char* text;
        NSUInteger options;
        const char* folded;
    };
    // The two options work apart: the diacritic one alone keeps the capital E, the case one alone
    // keeps the accent. Case folding also turns ß into "ss".
    const Case cases[] = {
        { "Éridanus", both, "eridanus" },
        { "Éridanus", NSDiacriticInsensitiveSearch, "Eridanus" },
        { "Éridanus", NSCaseInsensitiveSearch, "éridanus" },
        { "Éridanus", 0, "Éridanus" },
        // Already decomposed: E and a combining acute accent.
        { "E\xCC\x81ridanus", both, "eridanus" },
        { "Straße", both, "strasse" },
        { "Ångström Ω", both, "angstrom ω" },
        { "", both, "" },
        // Not UTF-8: the bad byte becomes the replacement character.
        { "A\xFF", both, "a\xEF\xBF\xBD" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(stringByFoldingWithOptions(c.text, c.options), c.folded) << c.text << " " << c.options;
}

TEST(StringAdditions, Substrings)
{
    // The emoji fills units 1 and 2 and "b" is unit 3, so three units from 1 give both. An empty
    // range right at the end is allowed, as the next line shows.
    EXPECT_EQ(substringWithRange("a😀bc", NSMakeRange(1, 3)), "😀b");
    EXPECT_EQ(substringWithRange("abc", NSMakeRange(3, 0)), "");
    EXPECT_EQ(substringFromIndex("é😀x", 1), "😀x");
    EXPECT_EQ(substringToIndex("é😀x", 3), "é😀");
    EXPECT_THROW(substringWithRange("abc", NSMakeRange(2, 2)), NSException);
    EXPECT_THROW(substringWithRange("abc", NSMakeRange(NSNotFound, 1)), NSException);
    EXPECT_THROW(substringFromIndex("abc", 4), NSException);
    // One emoji is two units long, so 3 is out of range although the text has four bytes.
    EXPECT_THROW(substringToIndex("😀", 3), NSException);
}

TEST(StringAdditions, Replacing)
{
    EXPECT_EQ(stringByReplacingOccurrencesOfString("a-b-c", "-", "+"), "a+b+c");
    // Matches are taken from the left and don't overlap: the first two letters become "b" and the
    // third is left over.
    EXPECT_EQ(stringByReplacingOccurrencesOfString("aaa", "aa", "b"), "ba");
    EXPECT_EQ(stringByReplacingOccurrencesOfString("abc", "", "x"), "abc");
    EXPECT_EQ(stringByReplacingOccurrencesOfString("abc", "c", ""), "ab");
    EXPECT_EQ(stringByReplacingOccurrencesOfString("Foo fOO 😀", "foo", "bar", NSCaseInsensitiveSearch), "bar bar 😀");
}

TEST(StringAdditions, PathComponents)
{
    EXPECT_EQ(lastPathComponent("/usr/lib/libfoo.so"), "libfoo.so");
    // A trailing slash is dropped before the last component is taken, but the root gives itself.
    EXPECT_EQ(lastPathComponent("/usr/lib/"), "lib");
    EXPECT_EQ(lastPathComponent("/"), "/");
    EXPECT_EQ(lastPathComponent("name"), "name");
    EXPECT_EQ(pathExtension("/a/b.tar.gz"), "gz");
    // A leading dot starts a hidden name, not an extension, and a dot in a directory name doesn't
    // count either.
    EXPECT_EQ(pathExtension("/a/.hidden"), "");
    EXPECT_EQ(pathExtension("/a.d/b"), "");
    EXPECT_EQ(stringByDeletingLastPathComponent("/a/b/c"), "/a/b");
    // Deleting stops at the root for an absolute path, while a bare name leaves nothing.
    EXPECT_EQ(stringByDeletingLastPathComponent("/a"), "/");
    EXPECT_EQ(stringByDeletingLastPathComponent("a"), "");
    EXPECT_EQ(stringByDeletingPathExtension("/a/b.png"), "/a/b");
    EXPECT_EQ(stringByDeletingPathExtension("/a.d/b"), "/a.d/b");
    // Slashes on both sides merge into one. An empty base adds none, so a relative name stays
    // relative.
    EXPECT_EQ(stringByAppendingPathComponent("/a/", "/b"), "/a/b");
    EXPECT_EQ(stringByAppendingPathComponent("/", "b"), "/b");
    EXPECT_EQ(stringByAppendingPathComponent("", "b"), "b");
}
