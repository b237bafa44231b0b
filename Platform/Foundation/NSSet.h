#pragma once

#include "NSArray.h"

#include <unordered_map>
#include <vector>

// Distinct objects by isEqual:/hash. Members keep the order they were first
// added in, so descriptions and archives are reproducible; callers must not
// rely on any order, as on the platform.
class NSSet : public NSObject {
    OBJC_CLASS(NSSet, NSObject)
public:
    NSSet() = default;
    explicit NSSet(const std::vector<Ref<NSObject>>& objects);
    // The members of `other`, taken as they are: they are already distinct.
    explicit NSSet(const NSSet* other);
    static Ref<NSSet> set() { return make<NSSet>(); }
    static Ref<NSSet> setWithObjects(const std::vector<Ref<NSObject>>& objects) { return make<NSSet>(objects); }
    static Ref<NSSet> setWithArray(const NSArray* array);
    static Ref<NSSet> setWithSet(const NSSet* set);

    NSUInteger count() const { return m_objects.size(); }
    bool containsObject(const NSObject* object) const { return member(object) != nullptr; }
    // The member equal to `object`, or null.
    NSObject* member(const NSObject* object) const;
    NSObject* anyObject() const { return m_objects.empty() ? nullptr : m_objects.front().get(); }
    Ref<NSArray> allObjects() const { return NSArray::arrayWithObjects(m_objects); }
    const std::vector<Ref<NSObject>>& objects() const { return m_objects; }
    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }
    bool isSubsetOfSet(const NSSet* other) const;
    bool isEqualToSet(const NSSet* other) const;
    // An immutable copy holding the same member objects.
    Ref<NSSet> copy() const { return setWithSet(this); }
    Ref<class NSMutableSet> mutableCopy() const;

    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

protected:
    void add(Ref<NSObject> object);
    void remove(const NSObject* object);

    // As NSDictionary's keys: hashes kept beside members, comparing may throw.
    struct MemberHash {
        size_t operator()(const NSObject* object) const { return object->hash(); }
    };
    struct MemberEqual {
        bool operator()(const NSObject* a, const NSObject* b) const { return objc::membersEqual(a, b); }
    };
    std::vector<Ref<NSObject>> m_objects;
    std::unordered_map<const NSObject*, size_t, MemberHash, MemberEqual> m_index;
    objc::HashCache m_hashCache;
};

class NSMutableSet : public NSSet {
    OBJC_CLASS(NSMutableSet, NSSet)
public:
    using NSSet::NSSet;
    static Ref<NSMutableSet> set() { return make<NSMutableSet>(); }
    static Ref<NSMutableSet> setWithCapacity(NSUInteger capacity);

    // A nil object is ignored; an equal member already present is kept.
    void addObject(Ref<NSObject> object);
    void addObjectsFromArray(const NSArray* array);
    void removeObject(const NSObject* object) { remove(object); }
    void removeAllObjects();
};
