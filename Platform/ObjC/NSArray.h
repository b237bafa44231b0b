/*
 * Declares an ordered array of retained objects and its mutable subclass, which adds edits on the
 * same protected vector. Reads hand out borrowed pointers, or references and iterators into
 * m_objects, so callers must not count on them once the array is edited or gone. The mutable class
 * overrides neither comparison nor hash, so both classes share that code.
 */
#pragma once

#include "NSString.h"
#include "ObjectGraph.h"

#include <initializer_list>
#include <vector>

class NSArray : public NSObject {
    OBJC_CLASS(NSArray, NSObject)
public:
    NSArray() = default;
    // Members are taken unchecked: unlike addObject, this lets nil in.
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

    // The largest value of the signed type of the same width, 2^63 - 1 on 64 bits, so it survives
    // a cast to NSInteger.
    static constexpr NSUInteger NSNotFound = static_cast<NSUInteger>(-1) >> 1;

protected:
    std::vector<Ref<NSObject>> m_objects;
    // An edit of m_objects must call membersWillChange on this first.
    objc::HashCache m_hashCache;
};

inline constexpr NSUInteger NSNotFound = NSArray::NSNotFound;

class NSMutableArray : public NSArray {
    OBJC_CLASS(NSMutableArray, NSArray)
public:
    using NSArray::NSArray;
    // Hides NSArray::array(), which would make an immutable array.
    static Ref<NSMutableArray> array() { return make<NSMutableArray>(); }

    void addObject(Ref<NSObject> object);
    void insertObject(Ref<NSObject> object, NSUInteger index);
    void removeObjectAtIndex(NSUInteger index);
    void removeObject(const NSObject* object);
    void removeAllObjects()
    {
        m_hashCache.membersWillChange();
        m_objects.clear();
    }
    void replaceObjectAtIndex(NSUInteger index, Ref<NSObject> object);
};
