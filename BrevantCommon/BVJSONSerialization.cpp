/*
 * Turns JSON text into values with a recursive reader and values back into text through
 * BVJSONWriter. A Reader serves one text: it moves a single cursor forward, each step that
 * succeeds leaves the cursor just past what it read, and a false return unwinds through the
 * callers with the first error kept. bvParseJSON reads into a value of its own and hands it over
 * only on success; bvParseJSONMembers lets the top-level members land directly in the caller's
 * places. Text written ahead travels as binary data marked with a subtype, by which it is
 * recognised again.
 */
#include "BVJSONSerialization.h"

#include "BVJSONWriter.h"
#include "BVUTF8.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <locale.h>
#include <stdlib.h>

namespace {

// Reads JSON text (RFC 8259, with a leading byte order mark skipped) into a
// value in one pass: the same values and types the library's own parser
// gives (a number without fraction or exponent is unsigned when it is not
// negative, a later duplicate key wins), at a fraction of its cost, since
// every command a runner sends comes through here.
class Reader {
public:
    // The text is not copied, so it must stay alive and unchanged while the Reader is used. Bytes
    // are read as unsigned, so that a test such as c < 0x20 does not catch bytes from 0x80 up.
    explicit Reader(std::string_view text)
        : m_begin(reinterpret_cast<const unsigned char*>(text.data()))
        , m_cursor(m_begin)
        , m_end(m_begin + text.size())
    {
    }

    bool read(nlohmann::json& out)
    {
        skipByteOrderMark();
        return value(out, 0) && atEnd();
    }

    // A top-level object's members go where `slotFor(key)` says; false for
    // JSON that is not an object, with no error.
    bool readMembers(const std::function<nlohmann::json&(std::string_view key)>& slotFor)
    {
        skipByteOrderMark();
        skipSpace();
        if (m_cursor < m_end && *m_cursor == '{')
            return members(1, [&](std::string&& key) -> nlohmann::json& { return slotFor(key); }) && atEnd();
        // Read on only to tell JSON of another kind from text that is none.
        nlohmann::json other;
        // Only m_error matters here: bad text leaves a message in it, while valid JSON such as [1]
        // leaves it empty, which is how bvParseJSONMembers tells the two apart.
        value(other, 0) && atEnd();
        return false;
    }

    const std::string& error() const { return m_error; }

private:
    void skipByteOrderMark()
    {
        if (m_end - m_cursor >= 3 && m_cursor[0] == 0xEF && m_cursor[1] == 0xBB && m_cursor[2] == 0xBF)
            m_cursor += 3;
    }

    bool atEnd()
    {
        skipSpace();
        return m_cursor == m_end || fail("Garbage at end");
    }

    bool fail(std::string_view what)
    {
        // Only the first failure is kept, and the position is a byte offset from the start of the
        // text, a byte order mark included.
        if (m_error.empty())
            m_error = std::string(what) + " around character " + std::to_string(m_cursor - m_begin) + ".";
        return false;
    }

    void skipSpace()
    {
        while (m_cursor < m_end && (*m_cursor == ' ' || *m_cursor == '\n' || *m_cursor == '\r' || *m_cursor == '\t'))
            ++m_cursor;
    }

    bool literal(std::string_view word)
    {
        // The length test comes first so that memcmp never reads past the end. Letters after the
        // word are left for the caller to refuse: truex reads true, then fails at x.
        if (static_cast<size_t>(m_end - m_cursor) < word.size() || std::memcmp(m_cursor, word.data(), word.size()))
            return fail("Invalid value");
        m_cursor += word.size();
        return true;
    }

    // The depth is that of the container around the value, and a container opened here counts one
    // more. A successful read replaces out as a whole, so a place filled by an earlier duplicate
    // key keeps nothing of its old value.
    bool value(nlohmann::json& out, size_t depth)
    {
        skipSpace();
        if (m_cursor == m_end)
            return fail("Unexpected end of text");
        switch (*m_cursor) {
        case '{':
            return object(out, depth + 1);
        case '[':
            return array(out, depth + 1);
        case '"': {
            std::string text;
            if (!string(text))
                return false;
            out = std::move(text);
            return true;
        }
        case 't':
            out = true;
            return literal("true");
        case 'f':
            out = false;
            return literal("false");
        case 'n':
            out = nullptr;
            return literal("null");
        default:
            return number(out);
        }
    }

    bool object(nlohmann::json& out, size_t depth)
    {
        out = nlohmann::json::object();
        auto& object = out.get_ref<nlohmann::json::object_t&>();
        // The end hint makes keys that arrive in sorted order cheap to insert. For a key already
        // present try_emplace returns the existing member, and the value read next overwrites it:
        // {"a":1,"a":2} gives 2 for a.
        return members(depth, [&](std::string&& key) -> nlohmann::json& { return object.try_emplace(object.end(), std::move(key))->second; });
    }

    // At the opening brace; each member's value is read into `slotFor(key)`.
    template<typename SlotFor>
    bool members(size_t depth, SlotFor&& slotFor)
    {
        // The outermost container is level 1, so 512 nested levels pass and the 513th is refused
        // before it recurses further.
        if (depth > BVJSONMaximumDepth)
            return fail("JSON text is nested too deeply");
        ++m_cursor;
        skipSpace();
        // An empty object is settled here, because the loop below demands a key at the start and
        // after a comma; that also refuses a trailing comma as in {"a":1,}.
        if (m_cursor < m_end && *m_cursor == '}') {
            ++m_cursor;
            return true;
        }
        while (true) {
            skipSpace();
            if (m_cursor == m_end || *m_cursor != '"')
                return fail("No string key for value in object");
            std::string key;
            if (!string(key))
                return false;
            skipSpace();
            if (m_cursor == m_end || *m_cursor != ':')
                return fail("No value for key in object");
            ++m_cursor;
            if (!value(slotFor(std::move(key)), depth))
                return false;
            skipSpace();
            if (m_cursor < m_end && *m_cursor == ',') {
                ++m_cursor;
                continue;
            }
            if (m_cursor < m_end && *m_cursor == '}') {
                ++m_cursor;
                return true;
            }
            return fail("Badly formed object");
        }
    }

    bool array(nlohmann::json& out, size_t depth)
    {
        if (depth > BVJSONMaximumDepth)
            return fail("JSON text is nested too deeply");
        ++m_cursor;
        out = nlohmann::json::array();
        auto& elements = out.get_ref<nlohmann::json::array_t&>();
        skipSpace();
        if (m_cursor < m_end && *m_cursor == ']') {
            ++m_cursor;
            return true;
        }
        while (true) {
            // The reference from emplace_back stays valid while the element is read, since nested
            // reads grow only the element's own containers and not this array.
            if (!value(elements.emplace_back(), depth))
                return false;
            skipSpace();
            if (m_cursor < m_end && *m_cursor == ',') {
                ++m_cursor;
                continue;
            }
            if (m_cursor < m_end && *m_cursor == ']') {
                ++m_cursor;
                return true;
            }
            return fail("Badly formed array");
        }
    }

    // Four hex digits after "\u"; -1 when they are not there.
    long hexQuad()
    {
        // The cursor moves only once all four digits are good. For 00e9 the sum is 14 * 16 + 9 =
        // 233.
        if (m_end - m_cursor < 4)
            return -1;
        long unit = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned char c = m_cursor[i];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0)
                return -1;
            unit = unit * 16 + digit;
        }
        m_cursor += 4;
        return unit;
    }

    // The point must be at most 0x10FFFF and no surrogate, which escape() ensures. The lead byte
    // carries the top bits and each later byte six more: 0xE9 becomes C3 A9, as 0xE9 >> 6 is 3 and
    // 0xE9 & 0x3F is 0x29.
    static void appendUTF8(std::string& text, unsigned long point)
    {
        if (point < 0x80) {
            text += char(point);
        } else if (point < 0x800) {
            text += char(0xC0 | (point >> 6));
            text += char(0x80 | (point & 0x3F));
        } else if (point < 0x10000) {
            text += char(0xE0 | (point >> 12));
            text += char(0x80 | ((point >> 6) & 0x3F));
            text += char(0x80 | (point & 0x3F));
        } else {
            text += char(0xF0 | (point >> 18));
            text += char(0x80 | ((point >> 12) & 0x3F));
            text += char(0x80 | ((point >> 6) & 0x3F));
            text += char(0x80 | (point & 0x3F));
        }
    }

    bool escape(std::string& text)
    {
        ++m_cursor;
        if (m_cursor == m_end)
            return fail("Unterminated string");
        switch (*m_cursor++) {
        case '"':
            text += '"';
            return true;
        case '\\':
            text += '\\';
            return true;
        case '/':
            text += '/';
            return true;
        case 'b':
            text += '\b';
            return true;
        case 'f':
            text += '\f';
            return true;
        case 'n':
            text += '\n';
            return true;
        case 'r':
            text += '\r';
            return true;
        case 't':
            text += '\t';
            return true;
        case 'u':
            break;
        default:
            // Steps back so that the error position names the bad letter.
            --m_cursor;
            return fail("Invalid escape sequence");
        }
        long unit = hexQuad();
        if (unit < 0)
            return fail("Invalid \\u escape sequence");
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return fail("Unpaired low surrogate");
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (m_end - m_cursor < 2 || m_cursor[0] != '\\' || m_cursor[1] != 'u')
                return fail("Unpaired high surrogate");
            m_cursor += 2;
            long low = hexQuad();
            // The -1 that hexQuad gives for missing digits is below 0xDC00, so it is refused here
            // too.
            if (low < 0xDC00 || low > 0xDFFF)
                return fail("Unpaired high surrogate");
            appendUTF8(text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            return true;
        }
        appendUTF8(text, static_cast<unsigned long>(unit));
        return true;
    }

    // At the opening quote.
    bool string(std::string& text)
    {
        ++m_cursor;
        while (true) {
            // Plain ASCII is copied as one run. The loop stops at a quote, a backslash, a control
            // character, a byte from 0x80 up or the end, and each of these is handled below.
            const unsigned char* run = m_cursor;
            while (m_cursor < m_end && *m_cursor >= 0x20 && *m_cursor < 0x80 && *m_cursor != '"' && *m_cursor != '\\')
                ++m_cursor;
            text.append(reinterpret_cast<const char*>(run), m_cursor - run);
            if (m_cursor == m_end)
                return fail("Unterminated string");
            unsigned char c = *m_cursor;
            if (c == '"') {
                ++m_cursor;
                return true;
            }
            if (c == '\\') {
                if (!escape(text))
                    return false;
                continue;
            }
            if (c < 0x20)
                return fail("Unescaped control character");
            size_t length = bvUTF8SequenceLength(m_cursor, m_end);
            if (!length)
                return fail("Invalid UTF-8 text");
            text.append(reinterpret_cast<const char*>(m_cursor), length);
            m_cursor += length;
        }
    }

    bool digits()
    {
        const unsigned char* start = m_cursor;
        while (m_cursor < m_end && *m_cursor >= '0' && *m_cursor <= '9')
            ++m_cursor;
        return m_cursor > start;
    }

    bool number(nlohmann::json& out)
    {
        const unsigned char* start = m_cursor;
        // A byte is certain to be here, as value() has checked for the end. A byte that starts no
        // other kind of value also lands in this method and is refused below as an invalid value.
        bool negative = *m_cursor == '-';
        if (negative)
            ++m_cursor;
        if (m_cursor == m_end || *m_cursor < '0' || *m_cursor > '9')
            return fail("Invalid value");
        // A leading 0 stands alone: in 01 only the 0 is read, and the 1 is then refused by the
        // caller.
        if (*m_cursor == '0')
            ++m_cursor;
        else
            digits();
        bool integral = true;
        if (m_cursor < m_end && *m_cursor == '.') {
            integral = false;
            ++m_cursor;
            if (!digits())
                return fail("Invalid number");
        }
        if (m_cursor < m_end && (*m_cursor == 'e' || *m_cursor == 'E')) {
            integral = false;
            ++m_cursor;
            if (m_cursor < m_end && (*m_cursor == '+' || *m_cursor == '-'))
                ++m_cursor;
            if (!digits())
                return fail("Invalid number");
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(m_cursor);
        // A whole number too large for 64 bits becomes a float, as the library has it.
        if (integral && !negative) {
            // Digits that do not fit leave this branch without returning and reach the double
            // below: 18446744073709551615 stays unsigned, 18446744073709551616 becomes a float.
            unsigned long long whole;
            if (std::from_chars(first, last, whole).ec == std::errc()) {
                out = whole;
                return true;
            }
        } else if (integral) {
            // Negative whole numbers are stored as signed; -0 becomes the integer 0, while -0.0
            // takes the float path.
            long long whole;
            if (std::from_chars(first, last, whole).ec == std::errc()) {
                out = whole;
                return true;
            }
        }
        double real = 0;
        auto [end, code] = std::from_chars(first, last, real);
        if (code == std::errc::result_out_of_range) {
            // Beyond the range of a double, or below its smallest step: only
            // the first is refused; the second reads as the C library rounds it.
            static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
            // strtod_l needs a terminated string, which the text need not be, and the C locale
            // keeps the point as decimal separator. 1e400 comes back infinite and is refused;
            // 1e-400 comes back as 0.
            std::string token(first, last);
            real = strtod_l(token.c_str(), nullptr, cLocale);
            if (!std::isfinite(real)) {
                m_cursor = start;
                return fail("Number out of range");
            }
        } else if (code != std::errc() || end != last) {
            m_cursor = start;
            return fail("Invalid number");
        }
        out = real;
        return true;
    }

    const unsigned char* m_begin;
    const unsigned char* m_cursor;
    const unsigned char* m_end;
    std::string m_error;
};

void setError(Ref<NSError>* error, const std::string& description)
{
    if (error)
        *error = NSError::errorWithDescription(BVJSONParseErrorDomain, BVJSONParseErrorCode, description);
}

}

bool bvParseJSON(std::string_view text, nlohmann::json& out, Ref<NSError>* error)
{
    Reader reader(text);
    nlohmann::json value;
    if (!reader.read(value)) {
        setError(error, reader.error());
        return false;
    }
    out = std::move(value);
    return true;
}

// The view passed to slotFor points at a key string that lives only while its member is read, so
// slotFor must copy a key it wants to keep. The place it returns must stay valid until that value
// has been read.
bool bvParseJSONMembers(std::string_view text, const std::function<nlohmann::json&(std::string_view key)>& slotFor, Ref<NSError>* error)
{
    Reader reader(text);
    if (reader.readMembers(slotFor))
        return true;
    // No message means valid JSON of another kind, for which error stays untouched.
    if (!reader.error().empty())
        setError(error, reader.error());
    return false;
}

namespace {

// "BVJS": binary data of this subtype is JSON text.
constexpr std::uint64_t kFragmentSubtype = 0x42564A53;

}

std::string bvWriteJSON(const nlohmann::json& value)
{
    BVJSONWriter writer;
    writer.value(value);
    return std::string(writer.text());
}

nlohmann::json bvJSONFragment(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    return bvJSONFragment(std::vector<std::uint8_t>(bytes, bytes + text.size()));
}

nlohmann::json bvJSONFragment(std::vector<std::uint8_t> text)
{
    return nlohmann::json::binary(std::move(text), kFragmentSubtype);
}

// The view points into the value's own bytes, so it holds only while that value lives unchanged.
std::optional<std::string_view> bvJSONFragmentText(const nlohmann::json& value)
{
    if (!value.is_binary())
        return std::nullopt;
    const nlohmann::json::binary_t& binary = value.get_binary();
    if (!binary.has_subtype() || binary.subtype() != kFragmentSubtype)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(binary.data()), binary.size());
}
