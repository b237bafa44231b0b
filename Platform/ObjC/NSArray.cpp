/*
 * Keeps an ordered list of retained objects, with lookup, comparison and hashing in NSArray and
 * edits in NSMutableArray. An edit that can be refused checks its arguments first, then tells
 * m_hashCache that members will change, and only then touches m_objects, so a refused call leaves
 * the array as it was. Comparing and hashing hand their walk over the members to compareOnce and
 * hashOnce as a lambda.
 */
#include "NSArray.h"

#include "ClassBuilder.h"
#include "NSDictionary.h"
#include "NSException.h"

OBJC_IMPLEMENT_CLASS(NSArray)
OBJC_IMPLEMENT_CLASS(NSMutableArray)

namespace {

[[noreturn]] void outOfBounds(const char* method, NSUInteger index, NSUInteger count)
{
    // The count turns signed before 1 is taken off, so an empty array reads [0 .. -1] instead of a
    // huge bound.
    NSException::raise(NSRangeException, objc::format("*** %s: index %lu beyond bounds [0 .. %ld]", method, index, static_cast<long>(count) - 1));
}

}

NSObject* NSArray::objectAtIndex(NSUInteger index) const
{
    if (index >= m_objects.size())
        outOfBounds("-[NSArray objectAtIndex:]", index, m_objects.size());
    // Borrowed: the array keeps its own reference, so a caller that goes on to edit or drop the
    // array must retain the result first.
    return m_objects[index].get();
}

NSUInteger NSArray::indexOfObject(const NSObject* object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const NSObject* candidate = m_objects[i].get();
        // Identity comes first, so null matches a null slot, which the vector constructor lets in,
        // and isEqual runs only with both sides present.
        if (candidate == object || (candidate && object && candidate->isEqual(object)))
            return i;
    }
    return NSNotFound;
}

NSUInteger NSArray::indexOfObjectIdenticalTo(const NSObject* object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].get() == object)
            return i;
    }
    return NSNotFound;
}

std::string NSArray::description() const
{
    return objc::describeMembers(this, "(", m_objects, ")");
}

bool NSArray::isEqual(const NSObject* other) const
{
    auto* array = objc_cast<NSArray>(const_cast<NSObject*>(other));
    if (!array || array->count() != count())
        return false;
    return objc::compareOnce(this, array, [&] {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (!objc::membersEqual(m_objects[i].get(), array->m_objects[i].get()))
                return false;
        }
        return true;
    });
}

size_t NSArray::hash() const
{
    return objc::hashOnce(this, m_hashCache, isKindOf<NSMutableArray>(), m_objects.size(), [&] {
        // The count seeds the hash and members are folded in by position. A mutable array runs the
        // same calculation, so equal arrays hash alike whatever their class.
        size_t hash = objc::keyedHash(objc::HashKind::Array, m_objects.size());
        for (const auto& member : m_objects)
            hash = objc::hashCombine(hash, objc::memberHash(member.get()));
        return hash;
    });
}

void NSMutableArray::addObject(Ref<NSObject> object)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableArray addObject:]: object cannot be nil");
    m_hashCache.membersWillChange();
    m_objects.push_back(std::move(object));
}

void NSMutableArray::insertObject(Ref<NSObject> object, NSUInteger index)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableArray insertObject:atIndex:]: object cannot be nil");
    // One past the last member is allowed and appends: with three members, 0 to 3 pass.
    if (index > m_objects.size())
        outOfBounds("-[NSMutableArray insertObject:atIndex:]", index, m_objects.size());
    m_hashCache.membersWillChange();
    m_objects.insert(m_objects.begin() + static_cast<long>(index), std::move(object));
}

void NSMutableArray::removeObjectAtIndex(NSUInteger index)
{
    if (index >= m_objects.size())
        outOfBounds("-[NSMutableArray removeObjectAtIndex:]", index, m_objects.size());
    m_hashCache.membersWillChange();
    m_objects.erase(m_objects.begin() + static_cast<long>(index));
}

void NSMutableArray::removeObject(const NSObject* object)
{
    m_hashCache.membersWillChange();
    // Takes out every match, not just the first; without a match the members stay as they are.
    std::erase_if(m_objects, [&](const Ref<NSObject>& candidate) {
        return candidate.get() == object || (candidate && object && candidate->isEqual(object));
    });
}

void NSMutableArray::replaceObjectAtIndex(NSUInteger index, Ref<NSObject> object)
{
    // The index is checked before the object, so a bad index together with a nil object raises
    // NSRangeException.
    if (index >= m_objects.size())
        outOfBounds("-[NSMutableArray replaceObjectAtIndex:withObject:]", index, m_objects.size());
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableArray replaceObjectAtIndex:withObject:]: object cannot be nil");
    m_hashCache.membersWillChange();
    m_objects[index] = std::move(object);
}
