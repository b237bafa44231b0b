#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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

// The parsed tree, or null and the reason it was refused.
struct PropertyListRead {
    PlistTree tree;
    std::string problem;
};

// The only way bytes reach libplist's parsers. libplist aborts the process on
// a text holding a zero byte (when it is read back), recurses once per level
// of nesting while it parses, copies and frees, and builds a shared object
// anew at each reference to it. So the bytes are checked first: no string or
// key with a zero byte or broken UTF-16, no more than `maxDepth` containers
// nested in one another, no more than `maxObjects` objects, and no more than
// 256 MiB for libplist to build. What passes cannot reach an assertion of the
// library. Binary and XML are told apart by their first bytes.
PropertyListRead readPropertyList(const uint8_t* bytes, size_t length, PropertyListForms forms, size_t maxObjects, int maxDepth);

// An array's members in order. A parsed binary array has no index: asking
// for each member by position would take quadratic time.
std::vector<plist_t> plistArrayItems(plist_t array);

// The checks readPropertyList makes, by form; empty when sound, otherwise the
// reason.
std::string checkBinaryPropertyList(const uint8_t* bytes, size_t length, size_t maxObjects, int maxDepth);
std::string checkXMLPropertyList(const uint8_t* bytes, size_t length, int maxDepth);

}
