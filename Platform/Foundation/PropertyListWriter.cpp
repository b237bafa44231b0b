#include "PropertyListWriter.h"

#include "NSString.h"

#include <cstring>
#include <plist/plist.h>

namespace {

using Index = objc::BinaryPropertyListWriter::Index;

void appendBigEndian(std::string& out, uint64_t value, size_t width)
{
    for (size_t shift = 8 * width; shift > 0; shift -= 8)
        out += static_cast<char>(value >> (shift - 8));
}

// The fewest of 1, 2, 4 or 8 bytes that hold `value`.
size_t widthOf(uint64_t value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFF)
        return 4;
    return 8;
}

uint8_t log2Width(size_t width)
{
    return width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3;
}

// A marker with its count: in the low four bits, or after them as an integer.
void appendMarker(std::string& out, uint8_t kind, uint64_t count)
{
    if (count < 15) {
        out += static_cast<char>(kind << 4 | count);
        return;
    }
    out += static_cast<char>(kind << 4 | 0xF);
    size_t width = widthOf(count);
    out += static_cast<char>(0x10 | log2Width(width));
    appendBigEndian(out, count, width);
}

std::string eightByteValue(uint8_t marker, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::string out(1, static_cast<char>(marker));
    appendBigEndian(out, bits, 8);
    return out;
}

}

Index objc::BinaryPropertyListWriter::value(std::string bytes)
{
    if (auto it = m_values.find(bytes); it != m_values.end())
        return it->second;
    m_objects.push_back({ std::move(bytes), {} });
    Index index = m_objects.size() - 1;
    m_values.emplace(m_objects.back().bytes, index);
    return index;
}

Index objc::BinaryPropertyListWriter::container(uint8_t kind, uint64_t count, std::vector<Index> refs)
{
    std::string marker;
    appendMarker(marker, kind, count);
    m_objects.push_back({ std::move(marker), std::move(refs) });
    return m_objects.size() - 1;
}

Index objc::BinaryPropertyListWriter::text(std::string_view utf8)
{
    std::string out;
    bool ascii = true;
    for (unsigned char c : utf8)
        ascii &= c < 0x80;
    if (ascii) {
        appendMarker(out, 0x5, utf8.size());
        out += utf8;
        return value(std::move(out));
    }
    std::u16string units = utf8ToUtf16(utf8);
    appendMarker(out, 0x6, units.size());
    for (char16_t unit : units)
        appendBigEndian(out, unit, 2);
    return value(std::move(out));
}

Index objc::BinaryPropertyListWriter::integer(uint64_t bits)
{
    size_t width = widthOf(bits);
    std::string out(1, static_cast<char>(0x10 | log2Width(width)));
    appendBigEndian(out, bits, width);
    return value(std::move(out));
}

Index objc::BinaryPropertyListWriter::real(double number)
{
    return value(eightByteValue(0x23, number));
}

Index objc::BinaryPropertyListWriter::date(double seconds)
{
    return value(eightByteValue(0x33, seconds));
}

Index objc::BinaryPropertyListWriter::boolean(bool flag)
{
    return value(flag ? "\x09" : "\x08");
}

Index objc::BinaryPropertyListWriter::data(const void* bytes, size_t length)
{
    std::string out;
    appendMarker(out, 0x4, length);
    out.append(static_cast<const char*>(bytes), length);
    return value(std::move(out));
}

Index objc::BinaryPropertyListWriter::uid(uint64_t number)
{
    size_t width = widthOf(number);
    std::string out(1, static_cast<char>(0x80 | (width - 1)));
    appendBigEndian(out, number, width);
    return value(std::move(out));
}

Index objc::BinaryPropertyListWriter::array(std::vector<Index> members)
{
    uint64_t count = members.size();
    return container(0xA, count, std::move(members));
}

Index objc::BinaryPropertyListWriter::dictionary(const std::vector<Index>& keys, const std::vector<Index>& values)
{
    std::vector<Index> refs;
    refs.reserve(keys.size() + values.size());
    refs.insert(refs.end(), keys.begin(), keys.end());
    refs.insert(refs.end(), values.begin(), values.end());
    return container(0xD, keys.size(), std::move(refs));
}

std::vector<uint8_t> objc::BinaryPropertyListWriter::bytes(Index top) const
{
    size_t refSize = widthOf(m_objects.empty() ? 0 : m_objects.size() - 1);
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    offsets.reserve(m_objects.size());
    for (const Object& object : m_objects) {
        offsets.push_back(out.size());
        out += object.bytes;
        for (Index ref : object.refs)
            appendBigEndian(out, ref, refSize);
    }
    uint64_t table = out.size();
    size_t offsetSize = widthOf(table);
    for (uint64_t offset : offsets)
        appendBigEndian(out, offset, offsetSize);
    out.append(6, '\0');
    out += static_cast<char>(offsetSize);
    out += static_cast<char>(refSize);
    appendBigEndian(out, m_objects.size(), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return { out.begin(), out.end() };
}

plist_t objc::plistNewDate(double seconds)
{
    BinaryPropertyListWriter writer;
    std::vector<uint8_t> list = writer.bytes(writer.date(seconds));
    plist_t node = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(list.data()), static_cast<uint32_t>(list.size()), &node);
    return node;
}
