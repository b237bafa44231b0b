#pragma once

#include "NSObject.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Protocol;

using IMP = void (*)();

namespace objc {

struct Method;
// Calls a zero-argument method and boxes its result (NSNumber, NSValue or the object).
using BoxedGetter = Ref<NSObject> (*)(const Method& method, NSObject* self);
// Calls a one-argument void method with an unboxed value; throws on a wrong kind.
using BoxedSetter = void (*)(const Method& method, NSObject* self, NSObject* value);

// An implementation together with what it was derived from: its canonical
// signature's encoding and the boxing adapters that signature allows.
struct TypedImp {
    IMP imp { nullptr };
    const std::string* types { nullptr };
    BoxedGetter boxedGetter { nullptr };
    BoxedSetter boxedSetter { nullptr };
};

struct Method {
    SEL sel { nullptr };
    TypedImp impl;
    // Readable by key-value coding: property getters and registered getters.
    bool isGetter { false };

    const std::string& types() const { return *impl.types; }
    std::string returnType() const;
    std::vector<std::string> argumentTypes() const;
    // returnType()'s first character ('\0' when there is none) and
    // argumentTypes()'s count, without building them: for every message
    // sent by name.
    char returnTypeCode() const;
    size_t argumentTypeCount() const;
};

struct Property {
    std::string name;
    std::string type;
    std::string attributes;
    SEL getter { nullptr };
    SEL setter { nullptr };
};

struct Ivar {
    std::string name;
    std::string type;
    Ref<NSObject> (*get)(NSObject* self) { nullptr };
    void (*set)(NSObject* self, NSObject* value) { nullptr };
};

struct MethodTable {
    std::unordered_map<SEL, Method> methods;
};

// The methods of a class and its superclasses in one table, built once and
// then only read, from any thread. Every message send looks a selector up
// here, so it is a flat open-addressed table keyed by the selector's address.
class MethodCache {
public:
    // `tables` from the root class down; a later table overrides.
    explicit MethodCache(const std::vector<const MethodTable*>& tables);
    const Method* find(SEL sel) const
    {
        for (size_t slot = indexOf(sel);; slot = (slot + 1) & m_mask) {
            const Slot& entry = m_slots[slot];
            if (entry.sel == sel)
                return entry.method;
            if (!entry.sel)
                return nullptr;
        }
    }

private:
    struct Slot {
        SEL sel { nullptr };
        const Method* method { nullptr };
    };
    size_t indexOf(SEL sel) const { return (reinterpret_cast<uintptr_t>(sel) * 0x9E3779B97F4A7C15ull) >> m_shift; }

    std::vector<Method> m_methods;
    std::vector<Slot> m_slots;
    size_t m_mask { 0 };
    unsigned m_shift { 0 };
};

}

// One runtime class: immutable after load except for its method tables, which
// class_addMethod and method exchange change on the main thread.
class Class {
public:
    using Factory = Ref<NSObject> (*)();

    Class(std::string name, Class* superclass, Factory factory);

    const std::string& name() const { return m_name; }
    Class* superclass() const { return m_superclass; }
    bool isSubclassOfClass(const Class* other) const;

    // Own adoptions only; see class_conformsToProtocol.
    const std::vector<Protocol*>& protocols() const { return m_protocols; }
    const std::vector<objc::Property>& properties() const { return m_properties; }
    const std::vector<objc::Ivar>& ivars() const { return m_ivars; }
    std::vector<objc::Method> methods() const;
    std::vector<objc::Method> classMethods() const;

    // Lookups through the superclasses.
    const objc::Method* instanceMethod(SEL sel) const { return lookup(m_instanceCache, &Class::m_ownMethods, sel); }
    const objc::Method* classMethod(SEL sel) const { return lookup(m_classCache, &Class::m_ownClassMethods, sel); }
    const objc::Property* property(std::string_view name) const;
    const objc::Ivar* ivar(std::string_view name) const;
    bool instancesRespondToSelector(SEL sel) const { return instanceMethod(sel) != nullptr; }

    bool isAbstract() const { return m_factory == nullptr; }
    // Null for abstract classes.
    Ref<NSObject> createInstance() const { return m_factory ? m_factory() : nullptr; }

    // Key-value coding accessors, resolved once per key that exists.
    struct KeyAccessor {
        SEL getter { nullptr };
        SEL setter { nullptr };
        const objc::Ivar* ivar { nullptr };
    };
    KeyAccessor accessorForKey(std::string_view key) const;

private:
    template<typename T>
    friend class objc::ClassBuilder;
    friend struct RuntimeAccess;

    using OwnTable = objc::MethodTable Class::*;
    const objc::Method* lookup(std::atomic<const objc::MethodCache*>& cache, OwnTable own, SEL sel) const
    {
        const objc::MethodCache* table = cache.load(std::memory_order_acquire);
        if (!table)
            table = buildCache(own);
        return table->find(sel);
    }
    const objc::MethodCache* buildCache(OwnTable own) const;
    void invalidateCaches();

    std::string m_name;
    Class* m_superclass;
    Factory m_factory;
    std::vector<Protocol*> m_protocols;
    std::vector<objc::Property> m_properties;
    std::vector<objc::Ivar> m_ivars;
    std::vector<Class*> m_subclasses;
    objc::MethodTable m_ownMethods;
    objc::MethodTable m_ownClassMethods;
    // Flattened snapshots; a replaced snapshot is retired, never freed, so a
    // reader on another thread keeps a valid table.
    mutable std::atomic<const objc::MethodCache*> m_instanceCache { nullptr };
    mutable std::atomic<const objc::MethodCache*> m_classCache { nullptr };
    struct KeyTable;
    // Copy-on-write snapshot of resolved keys, read without locking.
    mutable std::atomic<const KeyTable*> m_keyAccessors { nullptr };
};

class Protocol {
public:
    explicit Protocol(std::string name)
        : m_name(std::move(name))
    {
    }
    const std::string& name() const { return m_name; }
    const std::vector<Protocol*>& incorporated() const { return m_incorporated; }
    bool conformsTo(const Protocol* other) const;

private:
    friend struct RuntimeAccess;
    std::string m_name;
    std::vector<Protocol*> m_incorporated;
};
