#pragma once

#include "NSCoder.h"
#include "NSData.h"
#include "PropertyListReader.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads archives in the layout NSKeyedArchiver writes (binary property lists
// only). Only classes on the caller's allow-list (or their subclasses) are
// made; each object's class must also be a runtime class that the reader
// knows: strings, numbers, data, arrays, sets, dictionaries, or an NSCoding
// class. Every malformed archive (not a property list, a wrong layout, bad or
// dangling references, reference cycles, nesting beyond a limit, wrong kinds
// of values, a class not allowed) fails the coder: the decode answers nil and
// `error()` says why. Nothing throws and nothing recurses without bound.
class NSKeyedUnarchiver : public NSCoder {
    OBJC_CLASS(NSKeyedUnarchiver, NSCoder)
public:
    // Archives larger than this are refused unread.
    static constexpr size_t kMaxArchiveBytes = 16 * 1024 * 1024;
    // What reading one archive may build: libplist's tree and the objects
    // made from its entries. Twice a property list's: an archive is many small
    // records, and the longest recording of touches the agent takes (ten
    // thousand snapshots) needs most of it.
    static constexpr uint64_t kMaxBuiltBytes = 64 << 20;
    // Objects nested inside objects, deeper than this, are refused.
    static constexpr int kMaxNesting = 64;

    NSKeyedUnarchiver(const NSData* data, std::vector<Class*> allowedClasses);
    ~NSKeyedUnarchiver() override;
    // Nil, with `error`, when the bytes are not a keyed archive.
    static Ref<NSKeyedUnarchiver> initForReadingWithData(const NSData* data, std::vector<Class*> allowedClasses, Ref<NSError>* error = nullptr);
    // The object under the top-level key (default "root", as
    // archivedDataWithRootObject writes it); nil with `error` on any failure,
    // including a root that is not of one of `classes`.
    static Ref<NSObject> unarchivedObjectOfClasses(const std::vector<Class*>& classes, const NSData* data, Ref<NSError>* error = nullptr, std::string_view key = "root");

    bool containsValueForKey(std::string_view key) override;
    Ref<NSObject> decodeObjectForKey(std::string_view key) override;
    Ref<NSObject> decodeObjectOfClasses(const std::vector<Class*>& classes, std::string_view key) override;
    bool decodeBoolForKey(std::string_view key) override;
    int64_t decodeInt64ForKey(std::string_view key) override;
    int32_t decodeInt32ForKey(std::string_view key) override;
    double decodeDoubleForKey(std::string_view key) override;

    // Ends decoding; later decodes answer nil or zero.
    void finishDecoding();

    // Empty when `bytes` pass the checks an archive meets before it is
    // parsed; otherwise why not.
    static std::string checkArchiveBytes(const uint8_t* bytes, size_t length);

private:
    void load(const NSData* data);
    plist_t valueNode(std::string_view key);
    Ref<NSObject> decodeReference(plist_t reference, const std::vector<Class*>* extra, std::string_view key);
    Ref<NSObject> decodeObjectAt(uint64_t uid, const std::vector<Class*>* extra);
    Ref<NSObject> decodeRecord(plist_t record, Class* cls);
    bool decodeReferenceList(plist_t record, const char* key, std::vector<Ref<NSObject>>& out);
    bool isAllowed(const Class* cls, const std::vector<Class*>* extra) const;

    std::vector<Class*> m_allowed;
    objc::PlistTree m_root;
    // "$objects" by index.
    std::vector<plist_t> m_objects;
    plist_t m_current { nullptr };
    enum class State : uint8_t { Unread, Reading, Read };
    std::vector<State> m_states;
    std::vector<Ref<NSObject>> m_decoded;
    int m_nesting { 0 };
    bool m_finished { false };
};
