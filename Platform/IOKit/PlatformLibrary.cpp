/*
 * Imitates loading a library by path with tables of names and addresses held in memory. Opening
 * looks a path up among the mapped tables and records the table in a second list, against which
 * symbol lookup and closing check their handles. One mutex guards both lists and the tables, while
 * the last failure is kept per thread. Hiding a symbol changes the shared table itself, so it also
 * reaches handles already open on it.
 */
#include "PlatformLibrary.h"

#include "IOHIDEvent.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

struct Library {
    std::string path;
    std::map<std::string, void*> symbols;
    // Names that lookup reports as undefined although they stay in symbols, so showing one again
    // needs no address.
    std::set<std::string> hidden;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Library>> mapped;
    // Handles stay valid for the process, as a library never unloads.
    std::vector<std::shared_ptr<Library>> opened;
};

std::vector<std::pair<std::string, void*>> ioKitSymbols()
{
    return {
        { "IOHIDEventCreateDigitizerEvent", reinterpret_cast<void*>(&IOHIDEventCreateDigitizerEvent) },
        { "IOHIDEventCreateDigitizerFingerEventWithQuality", reinterpret_cast<void*>(&IOHIDEventCreateDigitizerFingerEventWithQuality) },
        { "IOHIDEventAppendEvent", reinterpret_cast<void*>(&IOHIDEventAppendEvent) },
        { "IOHIDEventSetIntegerValue", reinterpret_cast<void*>(&IOHIDEventSetIntegerValue) },
        { "IOHIDEventGetIntegerValue", reinterpret_cast<void*>(&IOHIDEventGetIntegerValue) },
    };
}

std::shared_ptr<Library> makeLibrary(const std::string& path, std::vector<std::pair<std::string, void*>> symbols)
{
    auto library = std::make_shared<Library>();
    library->path = path;
    for (auto& [name, address] : symbols)
        library->symbols[name] = address;
    return library;
}

Registry& registry()
{
    // Built once, on first use, and never deleted, so calls made while the process exits still
    // find it.
    static Registry* instance = [] {
        auto* r = new Registry;
        r->mapped[kIOKitFrameworkPath] = makeLibrary(kIOKitFrameworkPath, ioKitSymbols());
        return r;
    }();
    return *instance;
}

thread_local std::string t_error;
// Kept apart from the text, which has to outlive the read that clears this flag.
thread_local bool t_hasError = false;

void setError(std::string text)
{
    t_error = std::move(text);
    t_hasError = true;
}

}

void* PlatformLibraryOpen(const char* path, int)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = path ? r.mapped.find(path) : r.mapped.end();
    if (it == r.mapped.end()) {
        setError(std::string(path ? path : "(null)") + ": cannot open shared object file: No such file or directory");
        return nullptr;
    }
    // Opening a path again answers the same handle. Tables are compared, not paths, so a path
    // mapped anew since the last open gets a new handle, while the old handle keeps the old table.
    for (auto& library : r.opened) {
        if (library == it->second)
            return library.get();
    }
    r.opened.push_back(it->second);
    return it->second.get();
}

void* PlatformLibrarySymbol(void* handle, const char* name)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    Library* library = nullptr;
    // The handle is only compared, not dereferenced, so null or a stray pointer ends in the error
    // below.
    for (auto& candidate : r.opened) {
        if (candidate.get() == handle)
            library = candidate.get();
    }
    if (!library) {
        setError("invalid handle");
        return nullptr;
    }
    std::string symbol = name ? name : "";
    auto it = library->symbols.find(symbol);
    if (it == library->symbols.end() || library->hidden.contains(symbol)) {
        setError(library->path + ": undefined symbol: " + symbol);
        return nullptr;
    }
    return it->second;
}

const char* PlatformLibraryError()
{
    if (!t_hasError)
        return nullptr;
    // A second call in a row answers null. The returned pointer is good until this thread's next
    // failure rewrites the text.
    t_hasError = false;
    return t_error.c_str();
}

int PlatformLibraryClose(void* handle)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    for (auto& library : r.opened) {
        // The table stays in the opened list, so a closed handle still resolves symbols and can be
        // closed again.
        if (library.get() == handle)
            return 0;
    }
    setError("invalid handle");
    return -1;
}

void PlatformLibraryMap(const std::string& path, std::vector<std::pair<std::string, void*>> symbols)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Replaces an earlier mapping of the path with a fresh table in which nothing is hidden.
    r.mapped[path] = makeLibrary(path, std::move(symbols));
}

void PlatformLibraryUnmap(const std::string& path)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.mapped.erase(path);
}

void PlatformLibraryHideSymbol(const std::string& path, const std::string& name, bool hidden)
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.mapped.find(path);
    if (it == r.mapped.end())
        return;
    if (hidden)
        it->second->hidden.insert(name);
    else
        it->second->hidden.erase(name);
}

void PlatformLibraryRestoreDefaults()
{
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.mapped.find(kIOKitFrameworkPath);
    if (it != r.mapped.end()) {
        // Cleared in place, so handles already open on this table see the names again too.
        it->second->hidden.clear();
        return;
    }
    r.mapped[kIOKitFrameworkPath] = makeLibrary(kIOKitFrameworkPath, ioKitSymbols());
}
