/*
 * Converts text between UTF-8 and UTF-16 and builds the immutable string object on top. One
 * decoder serves conversion, validation and repair, so they agree on what is malformed and how
 * many bytes each error takes. Lengths and indexes are worked out from the UTF-16 form on demand,
 * while comparing and hashing use the stored bytes directly.
 */
#include "NSString.h"

#include "ClassBuilder.h"
#include "ObjectGraph.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

OBJC_IMPLEMENT_CLASS(NSString)

namespace objc {

namespace {

// Decodes the code point at `i` and moves past it. What is not valid UTF-8
// clears `valid` and yields U+FFFD for its first byte, except a surrogate in
// three bytes, as writers of UTF-16 units leave one: a lone one yields U+FFFD
// for all three, a pair its character.
char32_t decodeOne(std::string_view text, size_t& i, bool& valid)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    // Each error moves `i` on by at least one byte, which is what lets the callers' loops end on
    // any input.
    auto invalid = [&](size_t length, char32_t replacement = 0xFFFD) {
        valid = false;
        i += length;
        return replacement;
    };
    unsigned char lead = byte(i);
    int extra;
    char32_t cp;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // `extra` counts the continuation bytes still to come, and `cp` starts with the payload
        // bits of the lead byte. E2 82 AC starts at 2, becomes 0x82 and ends as U+20AC.
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        // A continuation byte with no lead, or a byte from F8 up, cannot start a character.
        return invalid(1);
    }
    // The last continuation byte would lie past the end, so the sequence is cut short. Checking
    // here keeps the loop below inside the text.
    if (i + extra >= text.size())
        return invalid(1);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return invalid(1);
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) {
        size_t low = i + 3;
        // Looks for the second half of a pair, ED then B0 to BF then a continuation byte. ED A0 BD
        // ED B8 80 holds D83D and DE00 and yields U+1F600, but `valid` is still cleared, so the
        // strict check rejects it.
        if (cp <= 0xDBFF && low + 2 < text.size() && byte(low) == 0xED && (byte(low + 1) & 0xF0) == 0xB0 && (byte(low + 2) & 0xC0) == 0x80) {
            char32_t lowUnit = 0xDC00 | ((byte(low + 1) & 0x0F) << 6) | (byte(low + 2) & 0x3F);
            return invalid(6, 0x10000 + ((cp - 0xD800) << 10) + (lowUnit - 0xDC00));
        }
        return invalid(3);
    }
    // The smallest code point that needs each length, indexed by `extra`. C0 80 decodes to 0,
    // below 0x80, and is refused as overlong; only its first byte is consumed, so the 80 becomes a
    // second error.
    static constexpr char32_t minimum[] = { 0, 0x80, 0x800, 0x10000 };
    if (cp < minimum[extra] || cp > 0x10FFFF)
        return invalid(1);
    i += extra + 1;
    return cp;
}

// Must agree with appendUtf8(), because sanitizeUtf8() reserves its output from these lengths.
size_t utf8Length(char32_t cp)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}

std::u16string utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes.
    out.reserve(utf8.size());
    bool valid = true;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = decodeOne(utf8, i, valid);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its top ten bits give D83D and its low ten DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            // Skips the low half, which has just been used together with the high one.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A surrogate without its partner has no UTF-8 form, so it is replaced and the output
            // stays valid.
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

std::string sanitizeUtf8(std::string_view text)
{
    if (isValidUtf8(text))
        return std::string(text);
    // Sized exactly first: grown as it is written, a text of bad bytes, three
    // times as long repaired, would hold four times its length.
    size_t length = 0;
    bool valid = true;
    for (size_t i = 0; i < text.size();)
        length += utf8Length(decodeOne(text, i, valid));
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < text.size();)
        appendUtf8(out, decodeOne(text, i, valid));
    return out;
}

bool isValidUtf8(std::string_view text)
{
    bool valid = true;
    for (size_t i = 0; i < text.size() && valid;) {
        // ASCII, most of every text, stands for itself.
        if (static_cast<unsigned char>(text[i]) < 0x80)
            ++i;
        else
            decodeOne(text, i, valid);
    }
    return valid;
}

Ref<NSObject> Type<std::string>::hold(const std::string& value)
{
    return NSString::create(value);
}

std::string Type<std::string>::fromCanon(NSObject* value)
{
    // Null becomes an empty string; an object of another class throws.
    if (!value)
        return {};
    if (auto* string = objc_cast<NSString>(value))
        return string->UTF8String();
    throwInvalidArgument("object is not an NSString");
}

}

Ref<NSString> NSString::stringWithCharacters(std::u16string_view characters)
{
    return create(objc::utf16ToUtf8(characters));
}

std::u16string NSString::utf16() const
{
    return objc::utf8ToUtf16(m_utf8);
}

NSUInteger NSString::length() const
{
    bool ascii = true;
    for (unsigned char c : m_utf8)
        ascii &= c < 0x80;
    // In pure ASCII each byte is one unit, so the size is the answer. Other text is converted and
    // counted: U+1F600 takes four bytes but counts as 2.
    return ascii ? m_utf8.size() : utf16().size();
}

unichar NSString::characterAtIndex(NSUInteger index) const
{
    // Converts the whole string on every call, so a loop over indexes costs quadratic time; take
    // utf16() once for that.
    auto units = utf16();
    if (index >= units.size())
        NSException::raise(NSRangeException, objc::format("-[NSString characterAtIndex:]: Range or index out of bounds (%lu of %lu)", index, units.size()));
    return units[index];
}

NSComparisonResult NSString::compare(const NSString* other) const
{
    // Byte order in UTF-8 is code point order, which differs from UTF-16 order above U+FFFF:
    // U+FFFD sorts before U+1F600 here. A null `other` compares as empty text.
    int result = m_utf8.compare(other ? other->m_utf8 : std::string());
    return result < 0 ? NSOrderedAscending : result > 0 ? NSOrderedDescending : NSOrderedSame;
}

double NSString::doubleValue() const
{
    return std::strtod(m_utf8.c_str(), nullptr);
}

NSInteger NSString::integerValue() const
{
    // Reads the leading number and ignores the rest, so "3.7" gives 3 and text without a number
    // gives 0. Values out of range stop at the limits of long.
    return std::strtol(m_utf8.c_str(), nullptr, 10);
}

bool NSString::boolValue() const
{
    // As on the platform: leading blanks, then Y, y, T, t or a non-zero digit.
    for (char c : m_utf8) {
        if (c == ' ' || c == '\t' || c == '\n')
            continue;
        // Signs and zeros decide nothing, so "-007" is settled by its 7 and is true, "0x1" by its
        // x and is false, and "000" runs out and is false.
        if (c == '+' || c == '-' || c == '0')
            continue;
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

bool NSString::isEqual(const NSObject* other) const
{
    auto* string = objc_cast<NSString>(const_cast<NSObject*>(other));
    if (!string)
        return false;
    objc::chargeBytesCompared(this, string, m_utf8.size(), string->m_utf8.size());
    return string->m_utf8 == m_utf8;
}

size_t NSString::hash() const
{
    // The hash can be kept because the text does not change after construction. It covers the same
    // bytes isEqual() compares, so equal strings hash alike.
    return m_hash.get([this] { return objc::keyedHash(objc::HashKind::Text, m_utf8); });
}

void NSString::describe(objc::ClassBuilder<NSString>& builder)
{
    builder.getter<&NSString::length>("length");
}
