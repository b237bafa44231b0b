#pragma once

#include "NSCoder.h"
#include "NSData.h"
#include "PropertyListWriter.h"

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Writes the platform's keyed-archive layout: a binary property list
// {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {key: UID},
// "$objects": ["$null", ...]}. Strings, numbers and data are stored as plain
// values; arrays, sets and dictionaries as "NS.objects"/"NS.keys" records;
// every other object must adopt NSCoding and is stored as a dictionary of its
// keys with "$class" pointing at a {"$classname", "$classes"} record. An
// object encoded twice is stored once.
class NSKeyedArchiver : public NSCoder {
    OBJC_CLASS(NSKeyedArchiver, NSCoder)
public:
    NSKeyedArchiver();
    ~NSKeyedArchiver() override;
    // The platform's older form: finishEncoding writes the archive into `data`.
    static Ref<NSKeyedArchiver> initForWritingWithMutableData(NSMutableData* data);
    // The archive of `root` under the top-level key "root". An object that
    // cannot be archived gives nil, with the reason in `error`.
    static Ref<NSData> archivedDataWithRootObject(NSObject* root, Ref<NSError>* error = nullptr);

    void encodeObject(NSObject* object, std::string_view key) override;
    using NSCoder::encodeObject;
    void encodeBool(bool value, std::string_view key) override;
    void encodeInt64(int64_t value, std::string_view key) override;
    void encodeDouble(double value, std::string_view key) override;

    // Ends the archive; later encodes are ignored. Idempotent.
    void finishEncoding();
    // The archive, finished first when it was not.
    Ref<NSData> encodedData();

private:
    using Index = objc::BinaryPropertyListWriter::Index;
    // A keyed record as it is filled: its keys back to back, each with its
    // value in the list. Records are reused, so encoding an object allocates
    // nothing once the archive is under way.
    struct Record {
        struct Entry {
            size_t keyStart;
            size_t keyLength;
            Index value;
        };
        std::string keys;
        std::vector<Entry> entries;
        // A collection's member references, as they are encoded.
        std::vector<Index> members;

        std::string_view keyOf(const Entry& entry) const { return std::string_view(keys).substr(entry.keyStart, entry.keyLength); }
        // With `escape`, the key gains escapeArchiveKey's "$".
        void add(std::string_view key, Index value, bool escape = false);
        void clear();
    };

    // An object's place in the id table: its slot, or the empty one where it goes.
    struct IdSlot {
        const NSObject* object;
        uint64_t id;
    };
    IdSlot& idSlot(const NSObject* object);
    uint64_t encodeObjectReference(NSObject* object);
    Index encodeObjectNode(NSObject* object);
    Index recordNode(const Record& record);
    uint64_t classReference(const Class* cls);
    void setValue(std::string_view key, Index value);

    objc::BinaryPropertyListWriter m_writer;
    // "$objects": each entry's value in the list, set once its members are.
    std::vector<Index> m_objects;
    Record m_top;
    // The keyed record being filled: $top, or the object encoding itself.
    Record* m_current;
    // The records of the objects being encoded, one a level of nesting: a
    // deque, so that the outer ones stay where they are.
    std::deque<Record> m_records;
    size_t m_openRecords { 0 };
    // A dictionary node's keys and values as recordNode gathers them.
    std::vector<Index> m_dictionaryRefs;
    // The text node of each key written: a class's few keys recur in every
    // one of its objects.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    std::unordered_map<std::string, Index, KeyHash, std::equal_to<>> m_keyTexts;
    // Each archived object's id, by its address: open addressing, at most
    // half full.
    std::vector<IdSlot> m_objectIds;
    size_t m_objectIdShift { 64 };
    // Keeps archived objects alive so their addresses stay unique.
    std::vector<Ref<NSObject>> m_retained;
    std::unordered_map<const Class*, uint64_t> m_classIds;
    Ref<NSMutableData> m_output;
    Ref<NSData> m_encoded;
    bool m_finished { false };
};

namespace objc {

// "$"-led keys are reserved by the layout; user keys that start with "$"
// gain one more "$", as the platform does.
std::string escapeArchiveKey(std::string_view key);

}
