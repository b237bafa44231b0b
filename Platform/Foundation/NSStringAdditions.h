#pragma once

#include "NSRange.h"
#include "NSString.h"

#include <string>
#include <string_view>
#include <vector>

// String operations of the platform as free functions over UTF-8 text (pass
// `string->UTF8String()` for an NSString). Indexes and ranges count UTF-16
// code units, as NSString does; text is compared by UTF-16 code units.

enum NSStringCompareOptions : NSUInteger {
    NSCaseInsensitiveSearch = 1,
    NSLiteralSearch = 2,
    NSBackwardsSearch = 4,
    NSAnchoredSearch = 8,
    NSNumericSearch = 64,
    NSDiacriticInsensitiveSearch = 128,
};

NSUInteger utf16Length(std::string_view text);

// Trims the platform's whitespaceAndNewlineCharacterSet (Unicode space
// separators, U+0009...U+000D, U+0085, U+2028, U+2029) from both ends.
std::string stringByTrimmingWhitespaceAndNewlines(std::string_view text);
// Trims whitespaceCharacterSet (space separators and tab) only.
std::string stringByTrimmingWhitespace(std::string_view text);

// An empty separator gives the whole text as the only component.
std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator);
std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator);

// {NSNotFound, 0} when absent or when `search` is empty. Honours
// NSCaseInsensitiveSearch, NSBackwardsSearch and NSAnchoredSearch. A range
// beyond the text throws NSRangeException.
NSRange rangeOfString(std::string_view text, std::string_view search, NSUInteger options = 0);
NSRange rangeOfString(std::string_view text, std::string_view search, NSUInteger options, NSRange range);
bool containsString(std::string_view text, std::string_view search);

// NSCaseInsensitiveSearch compares lower-cased characters; NSNumericSearch
// compares runs of ASCII digits by value ("9.3" < "10.0", "01" = "1").
NSComparisonResult compare(std::string_view text, std::string_view other, NSUInteger options = 0);
inline NSComparisonResult caseInsensitiveCompare(std::string_view text, std::string_view other)
{
    return compare(text, other, NSCaseInsensitiveSearch);
}
inline NSComparisonResult localizedCaseInsensitiveCompare(std::string_view text, std::string_view other)
{
    return compare(text, other, NSCaseInsensitiveSearch);
}

// Full Unicode case mapping (GLib): "ÄB" -> "äb", "ß" -> "SS".
std::string lowercaseString(std::string_view text);
std::string uppercaseString(std::string_view text);

// The text with the differences that `options` ignores taken out:
// NSDiacriticInsensitiveSearch drops combining marks after canonical
// decomposition ("Ré" -> "Re"), NSCaseInsensitiveSearch folds case ("ß" ->
// "ss"). Folded texts compare as a search with those options would.
std::string stringByFoldingWithOptions(std::string_view text, NSUInteger options);

// Throw NSRangeException beyond the text.
std::string substringWithRange(std::string_view text, NSRange range);
std::string substringFromIndex(std::string_view text, NSUInteger index);
std::string substringToIndex(std::string_view text, NSUInteger index);

// An empty target leaves the text as it is. Honours NSCaseInsensitiveSearch.
std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target, std::string_view replacement, NSUInteger options = 0);

// Path text: "/a/b.png" -> "b.png", "png", "/a", "/a/b".
std::string lastPathComponent(std::string_view path);
std::string pathExtension(std::string_view path);
std::string stringByDeletingLastPathComponent(std::string_view path);
std::string stringByDeletingPathExtension(std::string_view path);
std::string stringByAppendingPathComponent(std::string_view path, std::string_view component);

// The value of one hexadecimal digit of either case; -1 for any other character.
int hexDigitValue(char c);
