#pragma once

#include "KeyedHash.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

typedef void* plist_t;

namespace objc {

struct PlistFree {
    void operator()(void* node) const;
};
// A tree libplist built; freed with it.
using PlistTree = std::unique_ptr<void, PlistFree>;

enum class PropertyListForms {
    Binary,
    BinaryOrXML,
};

// Whether the objects made from a list are made anew at each reference to
// an object of the list, as from a property list, or once for each entry of
// a keyed archive's "$objects", as its reader keeps what it decoded by entry
// (many entries may name one object of the list).
enum class ObjectsMade {
    PerReference,
    PerArchiveEntry,
};

// What reading a property list may build: libplist's tree and the objects
// made from it, both alive as the last objects are made. It holds what the
// app reads as property lists (the pasteboard, defaults, Info.plist) many
// times over.
inline constexpr uint64_t kPropertyListBudget = 32 << 20;

// Why a list that would build more than `budget` is refused.
std::string propertyListTooLarge(uint64_t budget);

struct PropertyListLimits {
    size_t maxObjects;
    // Containers nested in one another.
    int maxDepth;
    ObjectsMade objects { ObjectsMade::PerReference };
    uint64_t maxBuiltBytes { kPropertyListBudget };
};

// The parsed tree, or null and the reason it was refused.
struct PropertyListRead {
    PlistTree tree;
    std::string problem;
};

// The only way bytes reach libplist's parsers. libplist aborts the process on
// a text holding a zero byte (when it is read back), recurses once per level
// of nesting while it parses, copies and frees, and builds a shared object
// anew at each reference to it. So the bytes are checked first: no string or
// key with a zero byte, no deeper and no more objects than `limits` say,
// and no more built by libplist and from its tree than `limits` allow (an
// XML list: the property list budget). What passes cannot reach an
// assertion of the library.
// A UTF-16 surrogate without its partner, which libplist would drop, is
// given to it as U+FFFD. Binary and XML are told apart by their first bytes.
PropertyListRead readPropertyList(const uint8_t* bytes, size_t length, PropertyListForms forms, const PropertyListLimits& limits);

// A string node's text, with what is not valid UTF-8 (bytes of another
// encoding, a lone surrogate from an XML character reference) repaired with
// U+FFFD, as both readers of property lists give texts.
std::string plistText(plist_t node);
// Null when a list holding `text` reads it back unchanged; otherwise why
// not: libplist cuts a text at a zero byte, and a text that is not UTF-8
// cannot be written as one.
const char* plistTextProblem(std::string_view text);

// A date node's seconds since 2001, as the node holds them; none when
// libplist cannot give them.
std::optional<double> plistDateSeconds(plist_t node);

// The same, for the date nodes of one tree. libplist gives a date's seconds
// only cut to 32 bits and whole microseconds, so the exact value costs a
// serialization of the node; but a list that refers to one date many times
// holds one node for each reference, all equal, and those are answered at
// the cost of a comparison with the first.
class PlistDateCache {
public:
    std::optional<double> seconds(plist_t node);

private:
    struct Known {
        plist_t node;
        double seconds;
    };
    // By libplist's cut value; a few dates each, as many may share one.
    std::unordered_map<uint64_t, std::vector<Known>, KeyedIntegerHash> m_known;
};

// An array's members in order. A parsed binary array has no index: asking
// for each member by position would take quadratic time.
std::vector<plist_t> plistArrayItems(plist_t array);
// A dictionary's keys, as libplist holds them, and values, in order.
std::vector<std::pair<std::string, plist_t>> plistDictItems(plist_t dictionary);

// The checks readPropertyList makes, by form; empty when sound, otherwise the
// reason.
// The binary check also gives the offset of each UTF-16 unit that is a lone
// surrogate.
std::string checkBinaryPropertyList(const uint8_t* bytes, size_t length, const PropertyListLimits& limits, std::vector<size_t>* loneSurrogates = nullptr);
std::string checkXMLPropertyList(const uint8_t* bytes, size_t length, int maxDepth);

}
