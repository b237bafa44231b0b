/*
 * Builds a binary property list in memory, children first: each value is encoded at the end of one
 * byte buffer and gets an index, and a container is then made from the indices of members already
 * written. Equal values share one index, found through a hash table of their encoded bytes or, for
 * small UIDs, a table by number, while containers are appended anew at each call. References stay
 * apart from the encoded bytes because their width depends on the final object count. The last
 * step joins both, in object order, with the header, offset table and trailer.
 */
#include "PropertyListWriter.h"

#include "NSString.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <plist/plist.h>

namespace {

using Index = objc::BinaryPropertyListWriter::Index;

// Returns the place after the last byte written, so calls can be chained. With width 2, 0x012C
// gives 01 then 2C; bits above the width are dropped, so callers pick the width with widthOf or a
// fixed eight.
uint8_t* putBigEndian(uint8_t* out, uint64_t value, size_t width)
{
    for (size_t shift = 8 * width; shift > 0; shift -= 8)
        *out++ = static_cast<uint8_t>(value >> (shift - 8));
    return out;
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

// An object's first bytes: a marker, and an integer after it where there is
// one. Gathered here and appended in one piece: a long archive has hundreds
// of thousands of them.
struct Head {
    // Ten is the longest head: a marker, the marker of the count's integer, and eight bytes of
    // count.
    uint8_t bytes[10];
    size_t size { 0 };

    void put(uint8_t byte) { bytes[size++] = byte; }
    void putBigEndian(uint64_t value, size_t width) { size = ::putBigEndian(bytes + size, value, width) - bytes; }
    void appendTo(std::string& out) const { out.append(reinterpret_cast<const char*>(bytes), size); }
};

// A marker with its count: in the low four bits, or after them as an integer.
Head marker(uint8_t kind, uint64_t count)
{
    Head head;
    // 15 itself cannot go in the low bits, since all ones there announces an integer. Data of 14
    // bytes begins 4E, data of 15 bytes 4F 10 0F.
    if (count < 15) {
        head.put(static_cast<uint8_t>(kind << 4 | count));
        return head;
    }
    head.put(static_cast<uint8_t>(kind << 4 | 0xF));
    size_t width = widthOf(count);
    head.put(static_cast<uint8_t>(0x10 | log2Width(width)));
    head.putBigEndian(count, width);
    return head;
}

Head eightByteValue(uint8_t marker, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Head head;
    head.put(marker);
    head.putBigEndian(bits, 8);
    return head;
}

}

// The size starts at 64 and doubles, so it stays a power of two, which the mask needs. Entries are
// known to differ, so they are placed by their stored hash without comparing bytes.
void objc::BinaryPropertyListWriter::growValues()
{
    std::vector<Slot> old = std::exchange(m_values, std::vector<Slot>(std::max<size_t>(64, 2 * m_values.size())));
    size_t mask = m_values.size() - 1;
    for (const Slot& slot : old) {
        if (!slot.indexPlusOne)
            continue;
        size_t at = slot.hash & mask;
        while (m_values[at].indexPlusOne)
            at = (at + 1) & mask;
        m_values[at] = slot;
    }
}

// Takes the object just encoded from `start` to the end of m_data and gives its index. If the same
// bytes were written before, the new copy is cut off and the earlier index returned. The marker is
// part of what is compared, so data "a" (41 61) and text "a" (51 61) stay apart.
Index objc::BinaryPropertyListWriter::value(size_t start)
{
    std::string_view bytes = std::string_view(m_data).substr(start);
    // Keyed: the texts and data written may come from outside.
    size_t hash = keyedHash(HashKind::Data, bytes);
    // At most half the slots are filled, so the probe below always meets an empty one. With 64
    // slots the 33rd distinct value makes the table grow.
    if (2 * (m_valueCount + 1) > m_values.size())
        growValues();
    size_t mask = m_values.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = m_values[at];
        if (!slot.indexPlusOne) {
            m_objects.push_back({ start, bytes.size(), 0 });
            slot = { hash, m_objects.size() };
            ++m_valueCount;
            return m_objects.size() - 1;
        }
        if (slot.hash == hash && bytesOf(m_objects[slot.indexPlusOne - 1]) == bytes) {
            m_data.resize(start);
            return slot.indexPlusOne - 1;
        }
    }
}

// Only the marker and count go into m_data. The references join m_refs in the same order as the
// objects join m_objects, and bytes() relies on that to hand them out without storing where each
// container's begin.
Index objc::BinaryPropertyListWriter::container(uint8_t kind, uint64_t count, std::span<const Index> first, std::span<const Index> second)
{
    size_t start = m_data.size();
    marker(kind, count).appendTo(m_data);
    size_t at = m_refs.size();
    m_refs.resize(at + first.size() + second.size());
    std::copy(first.data(), first.data() + first.size(), m_refs.data() + at);
    std::copy(second.data(), second.data() + second.size(), m_refs.data() + at + first.size());
    m_objects.push_back({ start, m_data.size() - start, first.size() + second.size() });
    return m_objects.size() - 1;
}

Index objc::BinaryPropertyListWriter::text(std::string_view utf8)
{
    size_t start = m_data.size();
    bool ascii = true;
    const char* bytes = utf8.data();
    for (size_t i = 0; i < utf8.size(); ++i)
        ascii &= static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) {
        marker(0x5, utf8.size()).appendTo(m_data);
        m_data += utf8;
        return value(start);
    }
    std::u16string units = utf8ToUtf16(utf8);
    // The count is in UTF-16 units, not bytes: "é" is two bytes of UTF-8 but one unit, written 61
    // 00 E9.
    marker(0x6, units.size()).appendTo(m_data);
    for (char16_t unit : units) {
        m_data += static_cast<char>(unit >> 8);
        m_data += static_cast<char>(unit & 0xFF);
    }
    return value(start);
}

// 300 becomes 11 01 2C. A negative number converted to uint64_t has its top bit set and so takes
// all eight bytes.
Index objc::BinaryPropertyListWriter::integer(uint64_t bits)
{
    size_t start = m_data.size();
    size_t width = widthOf(bits);
    Head head;
    head.put(static_cast<uint8_t>(0x10 | log2Width(width)));
    head.putBigEndian(bits, width);
    head.appendTo(m_data);
    return value(start);
}

// Sharing goes by bit pattern, so 0.0 and -0.0 remain two objects.
Index objc::BinaryPropertyListWriter::real(double number)
{
    size_t start = m_data.size();
    eightByteValue(0x23, number).appendTo(m_data);
    return value(start);
}

Index objc::BinaryPropertyListWriter::date(double seconds)
{
    size_t start = m_data.size();
    eightByteValue(0x33, seconds).appendTo(m_data);
    return value(start);
}

Index objc::BinaryPropertyListWriter::boolean(bool flag)
{
    size_t start = m_data.size();
    m_data += flag ? '\x09' : '\x08';
    return value(start);
}

Index objc::BinaryPropertyListWriter::data(const void* bytes, size_t length)
{
    size_t start = m_data.size();
    marker(0x4, length).appendTo(m_data);
    m_data.append(static_cast<const char*>(bytes), length);
    return value(start);
}

Index objc::BinaryPropertyListWriter::uid(uint64_t number)
{
    // A keyed archive numbers its objects from zero and refers to each by a
    // UID of its number, found here by that number rather than by its bytes.
    // No other kind of value begins as a UID does.
    constexpr uint64_t kNumberedUids = uint64_t { 1 } << 20;
    if (number < kNumberedUids && number >= m_uids.size())
        m_uids.resize(std::max<size_t>(number + 1, 2 * m_uids.size()));
    // Entries hold the index plus one; zero means the UID has not been written yet.
    if (number < kNumberedUids && m_uids[number])
        return m_uids[number] - 1;
    size_t start = m_data.size();
    size_t width = widthOf(number);
    Head head;
    // A UID's low bits hold its width less one, not the logarithm an integer's marker has: two
    // bytes give 81.
    head.put(static_cast<uint8_t>(0x80 | (width - 1)));
    head.putBigEndian(number, width);
    head.appendTo(m_data);
    if (number >= kNumberedUids)
        return value(start);
    m_objects.push_back({ start, m_data.size() - start, 0 });
    m_uids[number] = m_objects.size();
    return m_objects.size() - 1;
}

Index objc::BinaryPropertyListWriter::array(std::span<const Index> members)
{
    return container(0xA, members.size(), members);
}

// `keys` and `values` must be equally long and in matching order: the count written is that of the
// keys, and a reader takes twice as many references, all keys first.
Index objc::BinaryPropertyListWriter::dictionary(std::span<const Index> keys, std::span<const Index> values)
{
    return container(0xD, keys.size(), keys, values);
}

std::vector<uint8_t> objc::BinaryPropertyListWriter::bytes(Index top) const
{
    constexpr std::string_view kHeader = "bplist00";
    constexpr size_t kTrailer = 32;
    size_t refSize = widthOf(m_objects.empty() ? 0 : m_objects.size() - 1);
    uint64_t table = kHeader.size() + m_data.size() + m_refs.size() * refSize;
    // Every object starts before the table, so a width that holds the table's offset holds theirs
    // too.
    size_t offsetSize = widthOf(table);
    std::vector<uint8_t> out(table + m_objects.size() * offsetSize + kTrailer);
    uint8_t* at = std::copy(kHeader.begin(), kHeader.end(), out.data());
    uint8_t* offsets = out.data() + table;
    const Index* ref = m_refs.data();
    for (const Object& object : m_objects) {
        // Offsets are taken from the output, not from object.offset, because the references put
        // between objects shift all that follows a container.
        offsets = putBigEndian(offsets, static_cast<uint64_t>(at - out.data()), offsetSize);
        at = std::copy_n(m_data.data() + object.offset, object.length, at);
        for (size_t r = 0; r < object.refCount; ++r)
            at = putBigEndian(at, *ref++, refSize);
    }
    // Six bytes of zeros, then the widths, the count, the top and the table.
    at = offsets + 6;
    *at++ = static_cast<uint8_t>(offsetSize);
    *at++ = static_cast<uint8_t>(refSize);
    at = putBigEndian(at, m_objects.size(), 8);
    at = putBigEndian(at, top, 8);
    putBigEndian(at, table, 8);
    return out;
}

// Passes the date through a one-object list so that the node gets all 64 bits of the double. That
// list is 50 bytes: 8 of header, 9 of date, 1 of offset table and 32 of trailer. The caller owns
// the node, which is null if libplist does not parse the list.
plist_t objc::plistNewDate(double seconds)
{
    BinaryPropertyListWriter writer;
    std::vector<uint8_t> list = writer.bytes(writer.date(seconds));
    plist_t node = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(list.data()), static_cast<uint32_t>(list.size()), &node);
    return node;
}
