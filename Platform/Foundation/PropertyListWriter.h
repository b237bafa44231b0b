#pragma once

#include "KeyedHash.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

typedef void* plist_t;

namespace objc {

// Writes the binary form of a property list, in time linear in its objects.
// libplist's own writer looks every object up in a table of a fixed number
// of buckets, which makes a long archive quadratic to write, and cannot give
// a date its full range. Values are added before the containers that hold
// them; texts, numbers, dates, data and UIDs of equal value are written once,
// each container once for each time it is added. Texts must be valid UTF-8,
// as both writers of the platform check before they write.
class BinaryPropertyListWriter {
public:
    // An object of the list, by its place in it.
    using Index = uint64_t;

    BinaryPropertyListWriter() = default;
    // The value table refers into the objects: a copy would refer into the
    // original's. A move takes the objects where they lie.
    BinaryPropertyListWriter(const BinaryPropertyListWriter&) = delete;
    BinaryPropertyListWriter& operator=(const BinaryPropertyListWriter&) = delete;
    BinaryPropertyListWriter(BinaryPropertyListWriter&&) = default;
    BinaryPropertyListWriter& operator=(BinaryPropertyListWriter&&) = default;

    Index text(std::string_view utf8);
    // Eight bytes are read back as a signed integer, so a negative value
    // keeps its bits.
    Index integer(uint64_t bits);
    Index real(double value);
    // Seconds since 2001.
    Index date(double seconds);
    Index boolean(bool value);
    Index data(const void* bytes, size_t length);
    Index uid(uint64_t value);
    Index array(std::vector<Index> members);
    // Keys are texts.
    Index dictionary(const std::vector<Index>& keys, const std::vector<Index>& values);

    std::vector<uint8_t> bytes(Index top) const;

private:
    // A value's whole encoding, or a container's marker followed by the
    // references, whose width is known only at the end.
    struct Object {
        std::string bytes;
        std::vector<Index> refs;
    };

    Index value(std::string bytes);
    Index container(uint8_t kind, uint64_t count, std::vector<Index> refs);

    // A deque, so that the encodings the value table refers to never move.
    std::deque<Object> m_objects;
    // Keyed: the texts and data written may come from outside.
    std::unordered_map<std::string_view, Index, KeyedTextHash> m_values;
};

// A date node holding exactly `seconds` since 2001. libplist's constructor
// takes 32-bit whole seconds and whole microseconds; its binary reader any
// double.
plist_t plistNewDate(double seconds);

}
