#pragma once

#include "NSCoder.h"
#include "NSData.h"
#include "PropertyListReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
    // What comparing the objects read may cost, in objc::ComparisonBudget's
    // steps (under a tenth of a second): an archive whose sets and
    // dictionaries would compare more is refused. Distinct members hash
    // apart and are never compared, so what the app reads needs next to none.
    static constexpr uint64_t kMaxComparisonSteps = 1 << 25;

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
    Ref<NSObject> decodeCollectionOfClasses(Class* collectionClass, const std::vector<Class*>& memberClasses, std::string_view key) override;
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
    // What the caller asks of one object: that it be of one of `classes`
    // (allowed for it besides the allow-list), and of a collection, that
    // each member be of one of `memberClasses` (allowed for them). Both are
    // checked on the class an entry names, before anything is made of it.
    struct Expected {
        const std::vector<Class*>* classes { nullptr };
        const std::vector<Class*>* memberClasses { nullptr };
        std::string_view key;
        bool member { false };
    };

    void load(const NSData* data);
    plist_t valueNode(std::string_view key);
    Ref<NSObject> decodeReference(plist_t reference, const Expected& expected);
    Ref<NSObject> decodeObjectAt(uint64_t uid, const Expected& expected);
    Ref<NSObject> decodeRecord(plist_t record, Class* cls, const Expected& expected);
    bool decodeReferenceList(plist_t record, const char* key, const Expected& members, std::vector<Ref<NSObject>>& out);
    bool isAllowed(const Class* cls, const std::vector<Class*>* extra) const;
    // The class of a member of the collection made at `uid` that is of none
    // of `classes`, or null.
    const Class* memberNotOf(uint64_t uid, const std::vector<Class*>& classes);
    Ref<NSObject> ofClasses(Ref<NSObject> object, const std::vector<Class*>& classes, std::string_view key);
    void failUnexpected(std::string_view key, bool member, const Class* cls);

    std::vector<Class*> m_allowed;
    objc::PlistTree m_root;
    // "$objects" by index.
    std::vector<plist_t> m_objects;
    plist_t m_current { nullptr };
    enum class State : uint8_t { Unread, Reading, Read };
    std::vector<State> m_states;
    std::vector<Ref<NSObject>> m_decoded;
    // Collections already made whose members were found of these classes.
    std::unordered_map<uint64_t, std::vector<Class*>> m_membersChecked;
    int m_nesting { 0 };
    // Comparisons spent by earlier decodes, and whether one is under way.
    uint64_t m_comparisons { 0 };
    bool m_decoding { false };
    bool m_finished { false };
};
