#pragma once

#include "KeyedHash.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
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
    Index array(std::span<const Index> members);
    Index array(std::initializer_list<Index> members) { return array(std::span<const Index>(members.begin(), members.size())); }
    // Keys are texts.
    Index dictionary(std::span<const Index> keys, std::span<const Index> values);
    Index dictionary(std::initializer_list<Index> keys, std::initializer_list<Index> values)
    {
        return dictionary(std::span<const Index>(keys.begin(), keys.size()), std::span<const Index>(values.begin(), values.size()));
    }

    std::vector<uint8_t> bytes(Index top) const;

private:
    // An object's bytes in m_data: a value's whole encoding, or a container's
    // marker, whose references follow in m_refs: their width is known only
    // at the end.
    struct Object {
        size_t offset;
        size_t length;
        size_t refCount;
    };
    // A value in the table of values: the hash of its bytes, and its index
    // plus one; zero marks an empty slot.
    struct Slot {
        size_t hash;
        Index indexPlusOne;
    };

    // The value whose encoding was appended to m_data from `start` on: a new
    // object, or an equal one written before, whose bytes it then takes back.
    Index value(size_t start);
    void growValues();
    Index container(uint8_t kind, uint64_t count, std::span<const Index> first, std::span<const Index> second = {});
    std::string_view bytesOf(const Object& object) const { return std::string_view(m_data).substr(object.offset, object.length); }

    // Every object's bytes back to back, in the order of the objects.
    std::string m_data;
    std::vector<Index> m_refs;
    std::vector<Object> m_objects;
    // Open addressing, at most half full.
    std::vector<Slot> m_values;
    size_t m_valueCount { 0 };
    // The index plus one of the UID of each number written, zero for none.
    std::vector<Index> m_uids;
};

// A date node holding exactly `seconds` since 2001. libplist's constructor
// takes 32-bit whole seconds and whole microseconds; its binary reader any
// double.
plist_t plistNewDate(double seconds);

}
