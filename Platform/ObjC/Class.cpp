/*
 * Answers questions about a runtime class by walking from it to the root through the superclass
 * pointers. Method lookups use a flattened table that buildCache makes on first use, and key
 * lookups use a snapshot that accessorForKey replaces with a larger copy when it resolves a new
 * key. Readers load both through atomics without a lock, while writers publish a finished table
 * under a mutex with a release store. The queries about method signatures all rest on one scanner,
 * nextType.
 */
#include "Class.h"

#include "RuntimeInternal.h"
#include "Runtime.h"

#include <algorithm>
#include <mutex>

// The transparent hash and comparison let find take a string_view, so a hit builds no std::string.
struct Class::KeyTable {
    std::unordered_map<std::string, KeyAccessor, TransparentHash, std::equal_to<>> keys;
};

namespace {

// One mutex serves the key tables of all classes. It is never destroyed, so lookups during static
// destruction still find it alive.
std::mutex& keyAccessorMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string capitalized(std::string_view key)
{
    std::string text(key);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}


}

namespace objc {

namespace {

// The type of a method encoding that starts at `i`, with the qualifiers
// before it; `i` moves past it and the offset after it. Empty at the end.
std::string_view nextType(std::string_view types, size_t& i)
{
    // Taken before the qualifiers are passed, so they stay in the result: "r*16" gives "r*" and
    // leaves i at the end.
    size_t start = i;
    while (i < types.size() && std::string_view("rnNoORV^").find(types[i]) != std::string_view::npos)
        ++i;
    if (i >= types.size())
        return {};
    char c = types[i];
    if (c == '{' || c == '(' || c == '[') {
        char close = c == '{' ? '}' : c == '(' ? ')' : ']';
        // Only brackets of the opening kind are counted; other kinds inside are passed over as
        // text. "{A={B=dd}d}" comes back whole, since depth returns to zero only at the last
        // brace. An unclosed type runs to the end of the string.
        int depth = 0;
        for (; i < types.size(); ++i) {
            if (types[i] == c)
                ++depth;
            else if (types[i] == close && --depth == 0) {
                ++i;
                break;
            }
        }
    } else if (c == '@' && i + 1 < types.size() && types[i + 1] == '"') {
        // A quoted class name belongs to the object type, so @"NSString" is one type and not an @
        // followed by stray characters.
        size_t end = types.find('"', i + 2);
        i = end == std::string_view::npos ? types.size() : end + 1;
    } else {
        ++i;
    }
    std::string_view type = types.substr(start, i - start);
    while (i < types.size() && types[i] >= '0' && types[i] <= '9')
        ++i;
    return type;
}

}

// Splits a method encoding into its types, skipping offsets and qualifiers.
std::vector<std::string> splitTypes(std::string_view types)
{
    // "v24@0:8@16" gives v, @, : and @, with the return type first.
    std::vector<std::string> out;
    size_t i = 0;
    for (std::string_view type = nextType(types, i); !type.empty(); type = nextType(types, i))
        out.emplace_back(type);
    return out;
}

MethodCache::MethodCache(const std::vector<const MethodTable*>& tables)
{
    // Keyed by selector, so the tables nearer the class replace the entries of those nearer the
    // root.
    std::unordered_map<SEL, const Method*> merged;
    for (const MethodTable* table : tables) {
        for (const auto& [sel, method] : table->methods)
            merged.insert_or_assign(sel, &method);
    }
    // The slots point into m_methods, which must therefore not reallocate or change once they are
    // filled.
    m_methods.reserve(merged.size());
    for (const auto& [sel, method] : merged) {
        m_methods.push_back(*method);
        // The map key decides which selector an entry answers to, whatever selector the Method
        // itself carries.
        m_methods.back().sel = sel;
    }
    // At most half full, so a miss ends at an empty slot soon.
    unsigned bits = 1;
    // Five methods need at least 10 slots, so bits ends at 4: 16 slots, mask 15, shift 60. With no
    // methods there are still 2 slots, which keeps the shift below 64 and gives find an empty slot
    // to stop at.
    while ((size_t { 1 } << bits) < 2 * m_methods.size())
        ++bits;
    m_slots.resize(size_t { 1 } << bits);
    m_mask = m_slots.size() - 1;
    m_shift = 64 - bits;
    for (const Method& method : m_methods) {
        size_t slot = indexOf(method.sel);
        while (m_slots[slot].sel)
            slot = (slot + 1) & m_mask;
        m_slots[slot] = { method.sel, &method };
    }
}

std::string Method::returnType() const
{
    auto types = splitTypes(*impl.types);
    return types.empty() ? std::string() : types.front();
}

char Method::returnTypeCode() const
{
    size_t i = 0;
    std::string_view type = nextType(*impl.types, i);
    return type.empty() ? '\0' : type.front();
}

// The first type is the return type and is left out; the receiver and selector do count when
// encoded. "v24@0:8@16" gives 3, and an empty encoding gives 0 instead of wrapping around.
size_t Method::argumentTypeCount() const
{
    size_t i = 0;
    size_t count = 0;
    while (!nextType(*impl.types, i).empty())
        ++count;
    return count ? count - 1 : 0;
}

std::vector<std::string> Method::argumentTypes() const
{
    auto types = splitTypes(*impl.types);
    if (!types.empty())
        types.erase(types.begin());
    return types;
}

}

Class::Class(std::string name, Class* superclass, Factory factory)
    : m_name(std::move(name))
    , m_superclass(superclass)
    , m_factory(factory)
{
}

// A class counts as a subclass of itself; a null argument gives false.
bool Class::isSubclassOfClass(const Class* other) const
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        if (cls == other)
            return true;
    }
    return false;
}

// Copies the class's own methods under the runtime lock, so the caller can read the list after it
// is released. Sorting by name hides the arbitrary order of the hash map.
std::vector<objc::Method> Class::methods() const
{
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    std::vector<objc::Method> list;
    for (auto& [sel, method] : m_ownMethods.methods)
        list.push_back(method);
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.sel->name < b.sel->name; });
    return list;
}

std::vector<objc::Method> Class::classMethods() const
{
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    std::vector<objc::Method> list;
    for (auto& [sel, method] : m_ownClassMethods.methods)
        list.push_back(method);
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.sel->name < b.sel->name; });
    return list;
}

// The member pointer selects both the tables to merge and the cache to fill, so it must match the
// cache that lookup found empty.
const objc::MethodCache* Class::buildCache(OwnTable own) const
{
    auto& state = RuntimeState::shared();
    std::lock_guard lock(state.mutex);
    auto& cache = own == &Class::m_ownMethods ? m_instanceCache : m_classCache;
    // Another thread may have built the table while this one waited for the lock; its table is
    // then used.
    if (auto* existing = cache.load(std::memory_order_acquire))
        return existing;
    std::vector<const objc::MethodTable*> tables;
    for (const Class* cls = this; cls; cls = cls->m_superclass)
        tables.push_back(&(cls->*own));
    // Collected from this class upwards, but MethodCache expects the root first so that overrides
    // win.
    std::reverse(tables.begin(), tables.end());
    auto* table = new objc::MethodCache(tables);
    cache.store(table, std::memory_order_release);
    return table;
}

// The nearest class wins, so a redeclared property hides the inherited one. The pointer refers to
// the class's own vector.
const objc::Property* Class::property(std::string_view name) const
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        for (auto& property : cls->m_properties) {
            if (property.name == name)
                return &property;
        }
    }
    return nullptr;
}

const objc::Ivar* Class::ivar(std::string_view name) const
{
    for (const Class* cls = this; cls; cls = cls->m_superclass) {
        for (auto& ivar : cls->m_ivars) {
            if (ivar.name == name)
                return &ivar;
        }
    }
    return nullptr;
}

// Tries a declared property, then a getter method, then an ivar. An unknown key yields an accessor
// with all fields null and is searched again next time.
Class::KeyAccessor Class::accessorForKey(std::string_view key) const
{
    if (const KeyTable* table = m_keyAccessors.load(std::memory_order_acquire)) {
        if (auto it = table->keys.find(key); it != table->keys.end())
            return it->second;
    }
    KeyAccessor accessor;
    // Without this, an empty key would go on to match methods named "is" or "get".
    if (key.empty())
        return accessor;
    if (const objc::Property* property = this->property(key)) {
        accessor.getter = property->getter;
        accessor.setter = property->setter;
    } else {
        std::string capital = capitalized(key);
        // For "title" the order is title, isTitle, getTitle. A method not marked as a getter is
        // skipped and the next name tried. No setter is set on this path.
        for (std::string name : { std::string(key), "is" + capital, "get" + capital }) {
            SEL sel = sel_lookupName(name);
            const objc::Method* method = sel ? instanceMethod(sel) : nullptr;
            if (method && method->isGetter) {
                accessor.getter = sel;
                break;
            }
        }
    }
    if (!accessor.getter) {
        std::string capital = capitalized(key);
        // For "title" the order is _title, _isTitle, title, isTitle.
        for (std::string name : { "_" + std::string(key), "_is" + capital, std::string(key), "is" + capital }) {
            if ((accessor.ivar = ivar(name)))
                break;
        }
    }
    // Only keys that exist are remembered, so names from outside cannot grow the table.
    if (accessor.getter || accessor.ivar) {
        std::lock_guard lock(keyAccessorMutex());
        // Loaded again under the lock, because copying the snapshot read at the top could drop
        // keys that other threads have added since.
        const KeyTable* old = m_keyAccessors.load(std::memory_order_acquire);
        auto* table = old ? new KeyTable(*old) : new KeyTable;
        // If another thread resolved the same key first, emplace leaves its entry in place.
        table->keys.emplace(std::string(key), accessor);
        m_keyAccessors.store(table, std::memory_order_release);
        // The old snapshot may still be read on another thread: kept, never freed.
        if (old) {
            static auto* retired = new std::vector<const KeyTable*>;
            retired->push_back(old);
        }
    }
    return accessor;
}

// A protocol conforms to itself and, by recursion, to what its incorporated protocols conform to.
// The incorporation graph must have no cycles.
bool Protocol::conformsTo(const Protocol* other) const
{
    if (this == other)
        return true;
    for (Protocol* protocol : m_incorporated) {
        if (protocol->conformsTo(other))
            return true;
    }
    return false;
}
