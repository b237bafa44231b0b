/*
 * Keeps distinct objects in a vector that owns them in insertion order, beside a hash index from
 * each raw pointer to its position there. Lookups go through the index, and additions and removals
 * through add and remove, which must keep both structures in step and tell the hash cache before
 * members change.
 */
#include "NSSet.h"

#include "ClassBuilder.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(NSSet)
OBJC_IMPLEMENT_CLASS(NSMutableSet)

NSSet::NSSet(const std::vector<Ref<NSObject>>& objects)
{
    for (auto& object : objects)
        add(object);
}

NSSet::NSSet(const NSSet* other)
{
    if (!other)
        return;
    // The copied index keys stay valid because the copied vector refers to the same objects.
    m_objects = other->m_objects;
    m_index = other->m_index;
}

Ref<NSSet> NSSet::setWithArray(const NSArray* array)
{
    return array ? make<NSSet>(array->objects()) : set();
}

Ref<NSSet> NSSet::setWithSet(const NSSet* other)
{
    return make<NSSet>(other);
}

Ref<NSMutableSet> NSSet::mutableCopy() const
{
    return make<NSMutableSet>(this);
}

NSObject* NSSet::member(const NSObject* object) const
{
    if (!object)
        return nullptr;
    auto it = m_index.find(object);
    return it == m_index.end() ? nullptr : m_objects[it->second].get();
}

bool NSSet::isSubsetOfSet(const NSSet* other) const
{
    if (!other)
        return m_objects.empty();
    for (auto& object : m_objects) {
        if (!other->containsObject(object.get()))
            return false;
    }
    return true;
}

bool NSSet::isEqualToSet(const NSSet* other) const
{
    if (!other || other->count() != count())
        return false;
    // With equal counts and distinct members, a one-way subset test is enough.
    return objc::compareOnce(this, other, [&] { return isSubsetOfSet(other); });
}

bool NSSet::isEqual(const NSObject* other) const
{
    return isEqualToSet(objc_cast<NSSet>(const_cast<NSObject*>(other)));
}

size_t NSSet::hash() const
{
    return objc::hashOnce(this, m_hashCache, isKindOf<NSMutableSet>(), m_objects.size(), [&] {
        // A sum, as equal sets may hold their members in any order.
        size_t hash = objc::keyedHash(objc::HashKind::Set, m_objects.size());
        for (const auto& member : m_objects)
            hash += objc::hashMix(objc::memberHash(member.get()));
        return hash;
    });
}

std::string NSSet::description() const
{
    return objc::describeMembers(this, "{(", m_objects, ")}");
}

void NSSet::add(Ref<NSObject> object)
{
    if (!object)
        return;
    // Room is made before the index entry exists, as the entry already names the position the
    // object is about to take.
    objc::reserveOneMore(m_objects);
    if (!m_index.try_emplace(object.get(), m_objects.size()).second)
        return;
    m_hashCache.membersWillChange();
    m_objects.push_back(std::move(object));
}

void NSSet::remove(const NSObject* object)
{
    if (!object)
        return;
    auto it = m_index.find(object);
    if (it == m_index.end())
        return;
    m_hashCache.membersWillChange();
    size_t index = it->second;
    // The index entry goes first: its key is a raw pointer to an object that the vector may be the
    // last to own.
    m_index.erase(it);
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    // Later members have moved down one place. Removing B from A, B, C (0, 1, 2) turns C's 2 into
    // 1, so a removal costs time linear in the set's size.
    for (auto& entry : m_index) {
        if (entry.second > index)
            --entry.second;
    }
}

Ref<NSMutableSet> NSMutableSet::setWithCapacity(NSUInteger capacity)
{
    // Only a hint: a count from outside must not reserve without bound.
    capacity = std::min<NSUInteger>(capacity, 1024);
    auto result = set();
    result->m_objects.reserve(capacity);
    result->m_index.reserve(capacity);
    return result;
}

void NSMutableSet::addObject(Ref<NSObject> object)
{
    add(std::move(object));
}

void NSMutableSet::addObjectsFromArray(const NSArray* array)
{
    if (!array)
        return;
    for (auto& object : *array)
        add(object);
}

void NSMutableSet::removeAllObjects()
{
    m_hashCache.membersWillChange();
    m_index.clear();
    m_objects.clear();
}
