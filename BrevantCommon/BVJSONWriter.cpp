/*
 * Writes JSON text straight into a byte buffer, of which the first m_size bytes are in use. Each
 * value starts with separate(), and m_needsComma carries the comma state between calls: opening a
 * container or writing a key clears it, closing one sets it. Calls must therefore come in document
 * order, with a key before each member's value. A built JSON tree is walked through these same
 * methods, so both ways give the same text.
 */
#include "BVJSONWriter.h"

#include "BVJSONSerialization.h"
#include "BVUTF8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

bool isValidUTF8(std::string_view text)
{
    const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = byte + text.size();
    while (byte < end) {
        size_t length = bvUTF8SequenceLength(byte, end);
        if (!length)
            return false;
        byte += length;
    }
    return true;
}

// Per byte: 0 written as it is, 1 escaped, 2 part of a multi-byte sequence.
constexpr auto kByteKinds = [] {
    // The two marks are separate bits, so string() can OR the kinds of its bytes and test for
    // either. 0x7F keeps 0 and is written as it is.
    std::array<unsigned char, 256> kinds {};
    for (int c = 0; c < 0x20; ++c)
        kinds[c] = 1;
    kinds['"'] = 1;
    kinds['\\'] = 1;
    for (int c = 0x80; c < 0x100; ++c)
        kinds[c] = 2;
    return kinds;
}();

constexpr char kHex[] = "0123456789abcdef";

// The escape of a byte kByteKinds marks 1.
std::string_view escapeOf(unsigned char c, char (&buffer)[6])
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    default:
        buffer[0] = '\\';
        buffer[1] = 'u';
        buffer[2] = '0';
        buffer[3] = '0';
        buffer[4] = kHex[c >> 4];
        buffer[5] = kHex[c & 0xF];
        return { buffer, 6 };
    }
}

}

void BVJSONWriter::grow(size_t count)
{
    // Doubling keeps many small writes cheap, and the second term covers one large write: with 256
    // bytes of which 250 are used, 10 more give 512 and 1000 more give 1250.
    m_bytes.resize(std::max({ m_bytes.size() * 2, m_size + count, size_t { 256 } }));
}

nlohmann::json BVJSONWriter::takeFragment()
{
    // Spare room is cut off first, or it would become part of the fragment. The buffer is then
    // moved out and the writer left empty for a new value.
    m_bytes.resize(m_size);
    m_size = 0;
    m_needsComma = false;
    return bvJSONFragment(std::exchange(m_bytes, {}));
}

void BVJSONWriter::open(char bracket)
{
    separate();
    put(bracket);
    m_needsComma = false;
}

void BVJSONWriter::close(char bracket)
{
    put(bracket);
    m_needsComma = true;
}

void BVJSONWriter::key(std::string_view name)
{
    // The comma before a key comes from string(); clearing the flag after the colon keeps one from
    // coming before the value.
    string(name);
    put(':');
    m_needsComma = false;
}

std::string BVJSONWriter::keyText(std::string_view name)
{
    BVJSONWriter writer;
    writer.key(name);
    return std::string(writer.text());
}

void BVJSONWriter::string(std::string_view text)
{
    separate();
    unsigned char kinds = 0;
    for (unsigned char c : text)
        kinds |= kByteKinds[c];
    // Only text with bytes from 0x80 up pays for the check. The dump is already quoted and
    // escaped, so it is put as it stands.
    if ((kinds & 2) && !isValidUTF8(text)) {
        // The library's own replacement, so that bad text reads the same in
        // every answer.
        put(nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        return;
    }
    if (kinds & 1) {
        putEscaped(text);
        return;
    }
    char* out = room(text.size() + 2);
    out[0] = '"';
    if (!text.empty())
        std::memcpy(out + 1, text.data(), text.size());
    out[text.size() + 1] = '"';
    m_size += text.size() + 2;
}

void BVJSONWriter::putEscaped(std::string_view text)
{
    put('"');
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes of multi-byte sequences stay in the plain run, which is put in one piece when an
        // escape or the end breaks it.
        if (kByteKinds[c] != 1)
            continue;
        char buffer[6];
        put(text.substr(plain, i - plain));
        put(escapeOf(c, buffer));
        plain = i + 1;
    }
    put(text.substr(plain));
    put('"');
}

void BVJSONWriter::number(double value)
{
    // This comes before separate() because null() calls it too, and one value must be separated
    // only once.
    if (!std::isfinite(value)) {
        null();
        return;
    }
    separate();
    // The library's own shortest form ("1e+16", "1000000.0", a whole number
    // with ".0"), so that a number reads the same whichever path wrote it.
    char buffer[64];
    char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    put({ buffer, static_cast<size_t>(end - buffer) });
}

void BVJSONWriter::integer(long long value)
{
    separate();
    // A 64-bit integer takes at most 20 characters with its sign, so to_chars cannot fail and
    // error goes unread.
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    put({ buffer, static_cast<size_t>(end - buffer) });
}

void BVJSONWriter::unsignedInteger(unsigned long long value)
{
    separate();
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    put({ buffer, static_cast<size_t>(end - buffer) });
}

void BVJSONWriter::boolean(bool value)
{
    separate();
    put(value ? "true" : "false");
}

void BVJSONWriter::null()
{
    separate();
    put("null");
}

void BVJSONWriter::raw(std::string_view json)
{
    separate();
    put(json);
}
void BVJSONWriter::value(const nlohmann::json& value)
{
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::boolean:
        boolean(value.get<bool>());
        return;
    case Type::number_integer:
        integer(value.get<long long>());
        return;
    case Type::number_unsigned:
        unsignedInteger(value.get<unsigned long long>());
        return;
    case Type::number_float:
        number(value.get<double>());
        return;
    case Type::string:
        string(value.get_ref<const std::string&>());
        return;
    case Type::array:
        beginArray();
        for (const nlohmann::json& element : value)
            this->value(element);
        endArray();
        return;
    case Type::object:
        beginObject();
        for (const auto& [name, member] : value.get_ref<const nlohmann::json::object_t&>()) {
            key(name);
            this->value(member);
        }
        endObject();
        return;
    // A fragment's text goes in untouched; other binary data is written the way the library dumps
    // it, as an object with its bytes and subtype.
    case Type::binary:
        if (auto text = bvJSONFragmentText(value))
            raw(*text);
        else
            raw(value.dump());
        return;
    case Type::null:
    case Type::discarded:
        null();
        return;
    }
}
