#pragma once

#include "NSArray.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// Keys compare by isEqual:/hash; entries keep their insertion order, which
// keeps descriptions and tests reproducible.
class NSDictionary : public NSObject {
    OBJC_CLASS(NSDictionary, NSObject)
public:
    using Entry = std::pair<Ref<NSObject>, Ref<NSObject>>;

    NSDictionary() = default;
    explicit NSDictionary(std::vector<Entry> entries);
    // The entries of `other`, taken as they are: its keys are already distinct.
    explicit NSDictionary(const NSDictionary* other);
    static Ref<NSDictionary> dictionary() { return make<NSDictionary>(); }
    static Ref<NSDictionary> dictionaryWithObjectsAndKeys(std::vector<Entry> entries) { return make<NSDictionary>(std::move(entries)); }
    static Ref<NSDictionary> dictionaryWithDictionary(const NSDictionary* other) { return make<NSDictionary>(other); }

    NSUInteger count() const { return m_entries.size(); }
    NSObject* objectForKey(const NSObject* key) const;
    NSObject* objectForKey(std::string_view key) const;
    Ref<NSArray> allKeys() const;
    Ref<NSArray> allValues() const;
    const std::vector<Entry>& entries() const { return m_entries; }

    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;
    // As on the platform: a dictionary answers its entries by key.
    Ref<NSObject> valueForKey(std::string_view key) override { return Ref<NSObject>(objectForKey(key)); }

protected:
    void set(Ref<NSObject> key, Ref<NSObject> value);
    void remove(const NSObject* key);

    // Neither is noexcept, so the table keeps each key's hash beside it and
    // compares keys only where hashes are equal; comparing may throw
    // (objc::ComparisonBudget), before the table changes.
    struct KeyHash {
        size_t operator()(const NSObject* key) const { return key->hash(); }
    };
    struct KeyEqual {
        bool operator()(const NSObject* a, const NSObject* b) const { return objc::membersEqual(a, b); }
    };
    std::vector<Entry> m_entries;
    std::unordered_map<const NSObject*, size_t, KeyHash, KeyEqual> m_index;
    objc::HashCache m_hashCache;
};

class NSMutableDictionary : public NSDictionary {
    OBJC_CLASS(NSMutableDictionary, NSDictionary)
public:
    using NSDictionary::NSDictionary;
    static Ref<NSMutableDictionary> dictionary() { return make<NSMutableDictionary>(); }
    static Ref<NSMutableDictionary> dictionaryWithDictionary(const NSDictionary* other) { return make<NSMutableDictionary>(other); }

    void setObject(Ref<NSObject> object, Ref<NSObject> key);
    void setObject(Ref<NSObject> object, std::string_view key);
    void removeObjectForKey(const NSObject* key) { remove(key); }
    void removeObjectForKey(std::string_view key);
    void removeAllObjects();
};
