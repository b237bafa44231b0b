/*
 * Interns selector names: the table keeps one object per distinct text, so equal names registered
 * here share one address. A mutex guards both registration and lookup.
 */
#include "Selector.h"

#include <mutex>
#include <unordered_map>

namespace {

struct SelectorTable {
    std::mutex mutex;
    std::unordered_map<std::string_view, const objc::Selector*> byName;
};

SelectorTable& table()
{
    static auto* instance = new SelectorTable;
    return *instance;
}

}

SEL sel_registerName(std::string_view name)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.byName.find(name); it != t.byName.end())
        return it->second;
    auto* sel = new objc::Selector { std::string(name) };
    // The key views the selector's own string, not the caller's, and stays valid because selectors
    // are never deleted here.
    t.byName.emplace(sel->name, sel);
    return sel;
}

const char* sel_getName(SEL sel)
{
    return sel ? sel->name.c_str() : "<null selector>";
}

SEL sel_lookupName(std::string_view name)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second;
}
