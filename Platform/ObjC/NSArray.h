#pragma once

#include "NSString.h"

#include <initializer_list>
#include <vector>

class NSArray : public NSObject {
    OBJC_CLASS(NSArray, NSObject)
public:
    NSArray() = default;
    explicit NSArray(std::vector<Ref<NSObject>> objects)
        : m_objects(std::move(objects))
    {
    }
    static Ref<NSArray> array() { return make<NSArray>(); }
    static Ref<NSArray> arrayWithObjects(std::vector<Ref<NSObject>> objects) { return make<NSArray>(std::move(objects)); }

    NSUInteger count() const { return m_objects.size(); }
    // Throws NSRangeException past the end, as the platform does.
    NSObject* objectAtIndex(NSUInteger index) const;
    NSObject* firstObject() const { return m_objects.empty() ? nullptr : m_objects.front().get(); }
    NSObject* lastObject() const { return m_objects.empty() ? nullptr : m_objects.back().get(); }
    bool containsObject(const NSObject* object) const { return indexOfObject(object) != NSNotFound; }
    // By isEqual:.
    NSUInteger indexOfObject(const NSObject* object) const;
    NSUInteger indexOfObjectIdenticalTo(const NSObject* object) const;
    const std::vector<Ref<NSObject>>& objects() const { return m_objects; }
    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }

    std::string description() const override;
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    static constexpr NSUInteger NSNotFound = static_cast<NSUInteger>(-1) >> 1;

protected:
    std::vector<Ref<NSObject>> m_objects;
};

inline constexpr NSUInteger NSNotFound = NSArray::NSNotFound;

namespace objc {

// What a collection's hash takes from one of its members: the member's hash,
// but only the count of a member that is an array or a dictionary. Equal
// collections still hash alike, hashing stays linear in the members, and a
// collection that holds itself cannot recurse without end.
size_t memberHash(const NSObject* member);

}

class NSMutableArray : public NSArray {
    OBJC_CLASS(NSMutableArray, NSArray)
public:
    using NSArray::NSArray;
    static Ref<NSMutableArray> array() { return make<NSMutableArray>(); }

    void addObject(Ref<NSObject> object);
    void insertObject(Ref<NSObject> object, NSUInteger index);
    void removeObjectAtIndex(NSUInteger index);
    void removeObject(const NSObject* object);
    void removeAllObjects() { m_objects.clear(); }
    void replaceObjectAtIndex(NSUInteger index, Ref<NSObject> object);
};
