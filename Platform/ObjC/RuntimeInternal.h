/*
 * Holds the process-wide state of the runtime and the helpers that reach into Class and Protocol
 * to change it. RuntimeState owns the name tables and their locks; RuntimeAccess hands out mutable
 * references without locking, so the caller takes the mutex and calls invalidate() after changing
 * methods.
 */
#pragma once

#include "Class.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace objc {
// Holds `flag` over a few instructions; a waiter yields.
class SpinLock {
public:
    // Not recursive: taking the same flag twice on one thread spins forever.
    explicit SpinLock(std::atomic_flag& flag)
        : m_flag(flag)
    {
        while (m_flag.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~SpinLock() { m_flag.clear(std::memory_order_release); }

private:
    std::atomic_flag& m_flag;
};

// Splits a method encoding into its types, skipping offsets and qualifiers.
std::vector<std::string> splitTypes(std::string_view types);
bool selectorFitsTypes(SEL sel, const std::string& types);
// "v@:qd" as "void (id, SEL, long, double)", for messages.
std::string readableSignature(const std::string& types);
}

// Together with std::equal_to<> this allows lookup by string_view; the standard guarantees that
// equal text hashes alike in both string types.
struct TransparentHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

struct RuntimeState {
    static RuntimeState& shared();
    // Callers hold `mutex`.
    Protocol* protocolNamed(std::string_view name, bool create);
    void invalidate(Class* cls);

    // Not recursive, so code holding it must not call functions that lock it, such as
    // objc_getProtocol().
    std::mutex mutex;
    std::atomic<bool> loaded { false };
    std::unordered_map<std::string, Class*, TransparentHash, std::equal_to<>> classesByName;
    std::vector<Class*> classList;
    std::unordered_map<std::string, Protocol*> protocols;
    // Caches taken out of use are parked here, not deleted, as a reader may still hold one.
    std::vector<const objc::MethodCache*> retired;
    // Separate from mutex, so an encoding can be interned while that one is held.
    std::mutex encodingMutex;
    std::unordered_set<std::string> encodings;
};

struct RuntimeAccess {
    static objc::MethodTable& ownMethods(Class& cls, bool classSide) { return classSide ? cls.m_ownClassMethods : cls.m_ownMethods; }
    static std::vector<Class*>& subclasses(Class& cls) { return cls.m_subclasses; }
    static std::vector<objc::Property>& properties(Class& cls) { return cls.m_properties; }
    static std::vector<objc::Ivar>& ivars(Class& cls) { return cls.m_ivars; }
    static std::vector<Protocol*>& protocols(Class& cls) { return cls.m_protocols; }
    static std::vector<Protocol*>& incorporated(Protocol& protocol) { return protocol.m_incorporated; }
    static void invalidate(Class& cls, std::vector<const objc::MethodCache*>& retired)
    {
        for (auto* cache : { &cls.m_instanceCache, &cls.m_classCache }) {
            if (auto* old = cache->exchange(nullptr, std::memory_order_acq_rel))
                retired.push_back(old);
        }
    }
};
