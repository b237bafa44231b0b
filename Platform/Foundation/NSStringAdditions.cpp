/*
 * Implements string searching, comparing, slicing, case mapping and path editing over UTF-8 text.
 * Functions that take or return positions convert to UTF-16, work on code units and convert back
 * where they return text. Case-insensitive search, comparison and replacement share a folding that
 * never changes the number of units, so an offset found in folded text also fits the original.
 * Whole-string case mapping goes through GLib instead and may change the length. The path
 * functions work directly on bytes, since '/' and '.' cannot occur inside a multi-byte UTF-8
 * character.
 */
#include "NSStringAdditions.h"

#include "NSException.h"

#include <glib.h>

namespace {

bool isWhitespace(char16_t unit, bool newlines)
{
    // Tab is a control character, not a Unicode space separator, so the category test below would
    // miss it.
    if (unit == 0x09)
        return true;
    if (newlines && ((unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029))
        return true;
    // Half of a surrogate pair is not a character to classify; refusing it also keeps trimming
    // from splitting a pair.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return false;
    return g_unichar_type(unit) == G_UNICODE_SPACE_SEPARATOR;
}

std::string trim(std::string_view text, bool newlines)
{
    std::u16string units = objc::utf8ToUtf16(text);
    size_t begin = 0;
    size_t end = units.size();
    while (begin < end && isWhitespace(units[begin], newlines))
        ++begin;
    // Stopping at begin matters for text that is all whitespace: the first loop has then reached
    // end, and the result is empty.
    while (end > begin && isWhitespace(units[end - 1], newlines))
        --end;
    return objc::utf16ToUtf8(std::u16string_view(units).substr(begin, end - begin));
}

// One-to-one lower-casing of every code point, so UTF-16 offsets stay put.
std::u16string folded(std::u16string units)
{
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (unit < 0x80) {
            if (unit >= 'A' && unit <= 'Z')
                units[i] = static_cast<char16_t>(unit - 'A' + 'a');
            continue;
        }
        // A valid surrogate pair is lower-cased as one code point. For D801 DC00, cp is 0x10000 +
        // (1 << 10) + 0 = 0x10400; its lower case 0x10428 is written back as D801 DC28.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            char32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            char32_t lower = g_unichar_tolower(cp);
            // A lower-case form that needs only one unit is not stored, as it would shift every
            // later offset.
            if (lower >= 0x10000) {
                lower -= 0x10000;
                units[i] = static_cast<char16_t>(0xD800 + (lower >> 10));
                units[i + 1] = static_cast<char16_t>(0xDC00 + (lower & 0x3FF));
            }
            // Steps over the low half, which has been handled with its high half.
            ++i;
            continue;
        }
        // An unpaired surrogate stays as it is.
        if (unit >= 0xD800 && unit <= 0xDFFF)
            continue;
        char32_t lower = g_unichar_tolower(unit);
        if (lower < 0x10000)
            units[i] = static_cast<char16_t>(lower);
    }
    return units;
}

// Both sides of a search or comparison must pass through here with the same options, or folded
// text would be matched against unfolded text.
std::u16string prepared(std::string_view text, NSUInteger options)
{
    std::u16string units = objc::utf8ToUtf16(text);
    return options & NSCaseInsensitiveSearch ? folded(std::move(units)) : units;
}

[[noreturn]] void raiseRange(const char* function, NSRange range, size_t length)
{
    NSException::raise(NSRangeException, objc::format("%s: Range %@ out of bounds; string length %lu", function, NSStringFromRange(range), length));
}

bool isDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

NSComparisonResult order(long difference)
{
    return difference < 0 ? NSOrderedAscending : difference > 0 ? NSOrderedDescending : NSOrderedSame;
}

}

NSUInteger utf16Length(std::string_view text)
{
    // ASCII takes one byte and one UTF-16 unit per character, so the byte count is the answer
    // unless a higher byte turns up. "aé" is 3 bytes but 2 units, and needs the conversion.
    for (unsigned char c : text) {
        if (c >= 0x80)
            return objc::utf8ToUtf16(text).size();
    }
    return text.size();
}

std::string stringByTrimmingWhitespaceAndNewlines(std::string_view text)
{
    return trim(text, true);
}

std::string stringByTrimmingWhitespace(std::string_view text)
{
    return trim(text, false);
}

std::vector<std::string> componentsSeparatedByString(std::string_view text, std::string_view separator)
{
    if (separator.empty())
        return { std::string(text) };
    std::vector<std::string> components;
    size_t start = 0;
    // Each separator ends a component, even an empty one: "a,,b" gives "a", "", "b", and "a,"
    // gives "a", "". Empty text gives one empty component.
    while (true) {
        size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            components.emplace_back(text.substr(start));
            return components;
        }
        components.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string componentsJoinedByString(const std::vector<std::string>& components, std::string_view separator)
{
    std::string out;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i)
            out += separator;
        out += components[i];
    }
    return out;
}

NSRange rangeOfString(std::string_view text, std::string_view search, NSUInteger options)
{
    return rangeOfString(text, search, options, NSMakeRange(0, utf16Length(text)));
}

NSRange rangeOfString(std::string_view text, std::string_view search, NSUInteger options, NSRange range)
{
    std::u16string haystack = prepared(text, options);
    // Location is tested first so that the subtraction cannot wrap; adding location and length
    // instead could overflow for huge values such as NSNotFound.
    if (range.location > haystack.size() || range.length > haystack.size() - range.location)
        raiseRange("-[NSString rangeOfString:options:range:]", range, haystack.size());
    std::u16string needle = prepared(search, options);
    constexpr NSRange notFound { NSNotFound, 0 };
    // Rejecting a needle longer than the range also keeps window.size() - needle.size() below from
    // wrapping.
    if (needle.empty() || needle.size() > range.length)
        return notFound;
    std::u16string_view window = std::u16string_view(haystack).substr(range.location, range.length);
    size_t at;
    if (options & NSAnchoredSearch) {
        // An anchored search tries one place only: the start of the range, or its end when
        // backwards. In a range of 10 units, a needle of 3 is then tested at 7.
        at = options & NSBackwardsSearch ? window.size() - needle.size() : 0;
        if (window.substr(at, needle.size()) != needle)
            return notFound;
    } else {
        at = options & NSBackwardsSearch ? window.rfind(needle) : window.find(needle);
        if (at == std::u16string_view::npos)
            return notFound;
    }
    // The match was found relative to the window, so the range's start is added back.
    return NSMakeRange(range.location + at, needle.size());
}

bool containsString(std::string_view text, std::string_view search)
{
    return !search.empty() && text.find(search) != std::string_view::npos;
}

NSComparisonResult compare(std::string_view text, std::string_view other, NSUInteger options)
{
    std::u16string a = prepared(text, options);
    std::u16string b = prepared(other, options);
    bool numeric = options & NSNumericSearch;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs are compared by value without converting them to a number, so their length
        // cannot overflow anything. The zero-skipping loops leave at least one digit, so "000"
        // still counts as "0". "007" against "10" becomes "7" against "10": one digit against two,
        // hence ascending.
        if (numeric && isDigit(a[i]) && isDigit(b[j])) {
            // Skip leading zeros, then the longer run is larger, else the first differing digit decides.
            while (i + 1 < a.size() && a[i] == u'0' && isDigit(a[i + 1]))
                ++i;
            while (j + 1 < b.size() && b[j] == u'0' && isDigit(b[j + 1]))
                ++j;
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            if (endA - i != endB - j)
                return order(static_cast<long>(endA - i) - static_cast<long>(endB - j));
            // Both runs have the same length here, so one loop bound serves for both indexes.
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j])
                    return order(static_cast<long>(a[i]) - static_cast<long>(b[j]));
            }
            // Both indexes already stand after their runs; the single-unit step below would skip a
            // character.
            continue;
        }
        if (a[i] != b[j])
            return order(static_cast<long>(a[i]) - static_cast<long>(b[j]));
        ++i;
        ++j;
    }
    // At least one text is used up, so the one with units left sorts later: "ab" against "abc"
    // gives 0 - 1, ascending. With both used up the result is the same order, which is how "01"
    // equals "1".
    return order(static_cast<long>(a.size() - i) - static_cast<long>(b.size() - j));
}

std::string lowercaseString(std::string_view text)
{
    // GLib's case functions require valid UTF-8, so the text is sanitized first. The returned
    // buffer belongs to this function and is freed once copied.
    std::string valid = objc::sanitizeUtf8(text);
    gchar* lower = g_utf8_strdown(valid.data(), static_cast<gssize>(valid.size()));
    std::string out(lower);
    g_free(lower);
    return out;
}

std::string stringByFoldingWithOptions(std::string_view text, NSUInteger options)
{
    std::string out = objc::sanitizeUtf8(text);
    if (options & NSDiacriticInsensitiveSearch) {
        // Canonical decomposition splits "é" into "e" and a combining accent, and the loop keeps
        // only what is not a mark. The text that remains is left decomposed.
        gchar* decomposed = g_utf8_normalize(out.data(), static_cast<gssize>(out.size()), G_NORMALIZE_NFD);
        std::string kept;
        // Testing p covers a null result from the normalizer, which then yields empty text.
        for (const gchar* p = decomposed; p && *p; p = g_utf8_next_char(p)) {
            gunichar c = g_utf8_get_char(p);
            if (!g_unichar_ismark(c))
                kept.append(p, static_cast<size_t>(g_utf8_next_char(p) - p));
        }
        g_free(decomposed);
        out = std::move(kept);
    }
    if (options & NSCaseInsensitiveSearch) {
        gchar* folded = g_utf8_casefold(out.data(), static_cast<gssize>(out.size()));
        out = folded;
        g_free(folded);
    }
    return out;
}

std::string uppercaseString(std::string_view text)
{
    std::string valid = objc::sanitizeUtf8(text);
    gchar* upper = g_utf8_strup(valid.data(), static_cast<gssize>(valid.size()));
    std::string out(upper);
    g_free(upper);
    return out;
}

std::string substringWithRange(std::string_view text, NSRange range)
{
    std::u16string units = objc::utf8ToUtf16(text);
    // The same wrap-proof order of tests as in rangeOfString.
    if (range.location > units.size() || range.length > units.size() - range.location)
        raiseRange("-[NSString substringWithRange:]", range, units.size());
    return objc::utf16ToUtf8(std::u16string_view(units).substr(range.location, range.length));
}

std::string substringFromIndex(std::string_view text, NSUInteger index)
{
    NSUInteger length = utf16Length(text);
    // Must come before length - index, which would wrap for an index past the end.
    if (index > length)
        raiseRange("-[NSString substringFromIndex:]", NSMakeRange(index, 0), length);
    return substringWithRange(text, NSMakeRange(index, length - index));
}

std::string substringToIndex(std::string_view text, NSUInteger index)
{
    NSUInteger length = utf16Length(text);
    // substringWithRange would reject this index too, but the exception would then carry that
    // method's name.
    if (index > length)
        raiseRange("-[NSString substringToIndex:]", NSMakeRange(0, index), length);
    return substringWithRange(text, NSMakeRange(0, index));
}

std::string stringByReplacingOccurrencesOfString(std::string_view text, std::string_view target, std::string_view replacement, NSUInteger options)
{
    if (target.empty())
        return std::string(text);
    if (!(options & NSCaseInsensitiveSearch)) {
        std::string out;
        size_t start = 0;
        // Matches are taken from left to right without overlap, and inserted text is not searched
        // again: replacing "aa" with "b" in "aaa" gives "ba".
        for (size_t found; (found = text.find(target, start)) != std::string_view::npos; start = found + target.size()) {
            out.append(text.substr(start, found - start));
            out.append(replacement);
        }
        out.append(text.substr(start));
        return out;
    }
    std::u16string original = objc::utf8ToUtf16(text);
    // Matches are located in the folded copy while the text between them is taken from the
    // original, so its case survives. This relies on both having equal offsets.
    std::u16string haystack = folded(original);
    std::u16string needle = prepared(target, NSCaseInsensitiveSearch);
    std::u16string with = objc::utf8ToUtf16(replacement);
    std::u16string out;
    size_t start = 0;
    for (size_t found; (found = haystack.find(needle, start)) != std::u16string::npos; start = found + needle.size()) {
        out.append(original, start, found - start);
        out.append(with);
    }
    out.append(original, start);
    return objc::utf16ToUtf8(out);
}

std::string lastPathComponent(std::string_view path)
{
    // Trailing slashes are dropped, but one character always stays, so "///" becomes "/" and
    // "/a/b/" gives "b".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    if (path == "/")
        return "/";
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string pathExtension(std::string_view path)
{
    std::string last = lastPathComponent(path);
    size_t dot = last.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".profile" has none.
    if (dot == std::string::npos || dot == 0)
        return {};
    return last.substr(dot + 1);
}

std::string stringByDeletingLastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    // The slash is the root itself and must stay: "/a" gives "/", whereas "a" without a slash
    // gives empty text.
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string stringByDeletingPathExtension(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    // Trailing slashes are already gone, so the extension is the very end of the path and can be
    // cut by length, with one more for the dot. "/a/b.png" keeps 8 - 3 - 1 = 4 bytes, "/a/b". A
    // name such as "a." has an empty extension and keeps its dot.
    std::string extension = pathExtension(path);
    if (extension.empty())
        return std::string(path);
    return std::string(path.substr(0, path.size() - extension.size() - 1));
}

std::string stringByAppendingPathComponent(std::string_view path, std::string_view component)
{
    // Slashes are removed on both sides of the joint so that exactly one is put back: "/a/" and
    // "/b" give "/a/b".
    while (!component.empty() && component.front() == '/')
        component.remove_prefix(1);
    std::string out(path);
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    if (out.empty())
        return std::string(component);
    if (component.empty())
        return out;
    // Only the root path still ends in a slash here, and it needs no second one.
    if (out.back() != '/')
        out += '/';
    return out + std::string(component);
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
