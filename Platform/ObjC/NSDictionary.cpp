/*
 * Stores entries in a vector in insertion order and finds them through m_index, which maps each
 * key object to its position there. The index holds bare pointers that the entries' references
 * keep alive, so the two must change together. set, remove and removeAllObjects see to this, and
 * report to m_hashCache before they change either.
 */
#include "NSDictionary.h"

#include "ClassBuilder.h"
#include "NSException.h"

OBJC_IMPLEMENT_CLASS(NSDictionary)
OBJC_IMPLEMENT_CLASS(NSMutableDictionary)

NSDictionary::NSDictionary(std::vector<Entry> entries)
{
    // A repeated key keeps its first place and takes the last value: a=1, b=2, a=3 ends as a=3,
    // b=2.
    for (auto& [key, value] : entries)
        set(std::move(key), std::move(value));
}

NSDictionary::NSDictionary(const NSDictionary* other)
{
    if (!other)
        return;
    // The copied entries retain the same key objects, so the pointers and positions in the copied
    // index hold for this dictionary too.
    m_entries = other->m_entries;
    m_index = other->m_index;
}

NSObject* NSDictionary::objectForKey(const NSObject* key) const
{
    if (!key)
        return nullptr;
    auto it = m_index.find(key);
    // Null means absent, as set refuses nil values.
    return it == m_index.end() ? nullptr : m_entries[it->second].second.get();
}

NSObject* NSDictionary::objectForKey(std::string_view key) const
{
    NSString probe { std::string(key) };
    probe.retain(); // A stack object must never reach a zero count.
    return objectForKey(&probe);
}

Ref<NSArray> NSDictionary::allKeys() const
{
    std::vector<Ref<NSObject>> keys;
    keys.reserve(m_entries.size());
    for (auto& entry : m_entries)
        keys.push_back(entry.first);
    return NSArray::arrayWithObjects(std::move(keys));
}

Ref<NSArray> NSDictionary::allValues() const
{
    std::vector<Ref<NSObject>> values;
    values.reserve(m_entries.size());
    for (auto& entry : m_entries)
        values.push_back(entry.second);
    return NSArray::arrayWithObjects(std::move(values));
}

void NSDictionary::set(Ref<NSObject> key, Ref<NSObject> value)
{
    if (!key || !value)
        NSException::raise(NSInvalidArgumentException, "*** setObject:forKey: key or object cannot be nil");
    m_hashCache.membersWillChange();
    // Room is made before the index changes: if growing the vector threw after try_emplace, the
    // index would hold a position with no entry.
    objc::reserveOneMore(m_entries);
    auto [it, added] = m_index.try_emplace(key.get(), m_entries.size());
    if (!added) {
        // The stored key stays, since the index points at that object; only the value changes.
        m_entries[it->second].second = std::move(value);
        return;
    }
    m_entries.emplace_back(std::move(key), std::move(value));
}

void NSDictionary::remove(const NSObject* key)
{
    if (!key)
        return;
    auto it = m_index.find(key);
    if (it == m_index.end())
        return;
    m_hashCache.membersWillChange();
    m_entries.erase(m_entries.begin() + static_cast<long>(it->second));
    // Positions after the removed one shift down, so the index is rebuilt: removing b from a, b, c
    // moves c from 2 to 1. `key` may have been released with its entry and isn't read again.
    m_index.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i].first.get(), i);
}

std::string NSDictionary::description() const
{
    objc::GraphDescription out(this);
    if (out.repeated())
        return NSObject::description();
    out.text("{\n");
    for (auto& [key, value] : m_entries) {
        if (out.full())
            break;
        out.text("    ");
        out.member(key.get());
        out.text(" = ");
        out.member(value.get());
        out.text(";\n");
    }
    out.text("}");
    return out.finish();
}

bool NSDictionary::isEqual(const NSObject* other) const
{
    auto* dictionary = objc_cast<NSDictionary>(const_cast<NSObject*>(other));
    if (!dictionary || dictionary->count() != count())
        return false;
    return objc::compareOnce(this, dictionary, [&] {
        // Counts match and keys are distinct, so finding each of our keys there with an equal
        // value is enough, in any order.
        for (auto& [key, value] : m_entries) {
            NSObject* theirs = dictionary->objectForKey(key.get());
            if (!theirs || !objc::membersEqual(theirs, value.get()))
                return false;
        }
        return true;
    });
}

size_t NSDictionary::hash() const
{
    return objc::hashOnce(this, m_hashCache, isKindOf<NSMutableDictionary>(), m_entries.size(), [&] {
        // A sum, as equal dictionaries may hold their entries in any order.
        size_t hash = objc::keyedHash(objc::HashKind::Dictionary, m_entries.size());
        // Key and value are combined before the sum; adding four plain hashes would give a=1, b=2
        // and a=2, b=1 the same result.
        for (const auto& [key, value] : m_entries)
            hash += objc::hashMix(objc::hashCombine(objc::memberHash(key.get()), objc::memberHash(value.get())));
        return hash;
    });
}

void NSMutableDictionary::setObject(Ref<NSObject> object, Ref<NSObject> key)
{
    set(std::move(key), std::move(object));
}

void NSMutableDictionary::setObject(Ref<NSObject> object, std::string_view key)
{
    set(NSString::create(std::string(key)), std::move(object));
}

void NSMutableDictionary::removeObjectForKey(std::string_view key)
{
    // The probe serves the lookup alone and is never stored, so it can live on the stack.
    NSString probe { std::string(key) };
    probe.retain();
    remove(&probe);
}

void NSMutableDictionary::removeAllObjects()
{
    m_hashCache.membersWillChange();
    m_entries.clear();
    m_index.clear();
}
