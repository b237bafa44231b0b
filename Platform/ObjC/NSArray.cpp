#include "NSArray.h"

#include "ClassBuilder.h"
#include "NSDictionary.h"
#include "NSException.h"

OBJC_IMPLEMENT_CLASS(NSArray)
OBJC_IMPLEMENT_CLASS(NSMutableArray)

namespace {

[[noreturn]] void outOfBounds(const char* method, NSUInteger index, NSUInteger count)
{
    NSException::raise(NSRangeException, objc::format("*** %s: index %lu beyond bounds [0 .. %ld]", method, index, static_cast<long>(count) - 1));
}

}

NSObject* NSArray::objectAtIndex(NSUInteger index) const
{
    if (index >= m_objects.size())
        outOfBounds("-[NSArray objectAtIndex:]", index, m_objects.size());
    return m_objects[index].get();
}

NSUInteger NSArray::indexOfObject(const NSObject* object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const NSObject* candidate = m_objects[i].get();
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
    std::string text = "(\n";
    for (size_t i = 0; i < m_objects.size(); ++i)
        text += "    " + (m_objects[i] ? m_objects[i]->description() : std::string("(null)")) + (i + 1 < m_objects.size() ? ",\n" : "\n");
    return text + ")";
}

bool NSArray::isEqual(const NSObject* other) const
{
    auto* array = objc_cast<NSArray>(const_cast<NSObject*>(other));
    if (!array || array->count() != count())
        return false;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const NSObject* a = m_objects[i].get();
        const NSObject* b = array->m_objects[i].get();
        if (a != b && !(a && b && a->isEqual(b)))
            return false;
    }
    return true;
}

size_t NSArray::hash() const
{
    size_t hash = m_objects.size();
    for (const auto& member : m_objects)
        hash = objc::hashCombine(hash, objc::memberHash(member.get()));
    return hash;
}

size_t objc::memberHash(const NSObject* member)
{
    auto* object = const_cast<NSObject*>(member);
    if (!object)
        return 0;
    if (auto* array = objc_cast<NSArray>(object))
        return array->count();
    if (auto* dictionary = objc_cast<NSDictionary>(object))
        return dictionary->count();
    return object->hash();
}

void NSMutableArray::addObject(Ref<NSObject> object)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableArray addObject:]: object cannot be nil");
    m_objects.push_back(std::move(object));
}

void NSMutableArray::insertObject(Ref<NSObject> object, NSUInteger index)
{
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableArray insertObject:atIndex:]: object cannot be nil");
    if (index > m_objects.size())
        outOfBounds("-[NSMutableArray insertObject:atIndex:]", index, m_objects.size());
    m_objects.insert(m_objects.begin() + static_cast<long>(index), std::move(object));
}

void NSMutableArray::removeObjectAtIndex(NSUInteger index)
{
    if (index >= m_objects.size())
        outOfBounds("-[NSMutableArray removeObjectAtIndex:]", index, m_objects.size());
    m_objects.erase(m_objects.begin() + static_cast<long>(index));
}

void NSMutableArray::removeObject(const NSObject* object)
{
    std::erase_if(m_objects, [&](const Ref<NSObject>& candidate) {
        return candidate.get() == object || (candidate && object && candidate->isEqual(object));
    });
}

void NSMutableArray::replaceObjectAtIndex(NSUInteger index, Ref<NSObject> object)
{
    if (index >= m_objects.size())
        outOfBounds("-[NSMutableArray replaceObjectAtIndex:withObject:]", index, m_objects.size());
    if (!object)
        NSException::raise(NSInvalidArgumentException, "*** -[NSMutableArray replaceObjectAtIndex:withObject:]: object cannot be nil");
    m_objects[index] = std::move(object);
}
