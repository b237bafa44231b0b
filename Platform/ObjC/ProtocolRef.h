#pragma once

#include "Runtime.h"

// Typed handles to an object adopting protocol P: the conformance is checked
// once, when the handle is set, instead of at every use. An object that does
// not adopt P leaves the handle empty. The handle keeps both the object (for
// sending and identity) and its C++ interface.
namespace objc {

template<typename P>
class ProtocolRef {
public:
    ProtocolRef() = default;
    ProtocolRef(std::nullptr_t) { }
    explicit ProtocolRef(NSObject* object)
        : m_interface(conformsTo<P>(object))
        , m_object(m_interface ? object : nullptr)
    {
    }
    template<typename T>
    explicit ProtocolRef(const Ref<T>& object)
        : ProtocolRef(static_cast<NSObject*>(object.get()))
    {
    }

    P* get() const { return m_interface; }
    P* operator->() const { return m_interface; }
    P& operator*() const { return *m_interface; }
    explicit operator bool() const { return m_interface != nullptr; }

    NSObject* object() const { return m_object.get(); }
    const Ref<NSObject>& ref() const { return m_object; }
    Ref<NSObject> retainedObject() const { return m_object; }

    bool operator==(const ProtocolRef& other) const { return m_object == other.m_object.get(); }
    bool operator==(const NSObject* other) const { return m_object == other; }
    bool operator==(std::nullptr_t) const { return !m_object; }

private:
    template<typename>
    friend class WeakProtocolRef;
    ProtocolRef(Ref<NSObject> object, P* interface)
        : m_interface(interface)
        , m_object(std::move(object))
    {
    }

    P* m_interface { nullptr };
    Ref<NSObject> m_object;
};

// The weak form, for delegates and back-references: lock() gives a strong
// handle or an empty one once the object is gone.
template<typename P>
class WeakProtocolRef {
public:
    WeakProtocolRef() = default;
    explicit WeakProtocolRef(NSObject* object) { *this = object; }

    WeakProtocolRef& operator=(NSObject* object)
    {
        m_interface = conformsTo<P>(object);
        m_object = m_interface ? object : nullptr;
        return *this;
    }
    WeakProtocolRef& operator=(const ProtocolRef<P>& strong)
    {
        m_interface = strong.get();
        m_object = strong.object();
        return *this;
    }

    ProtocolRef<P> lock() const
    {
        Ref<NSObject> strong = m_object.lock();
        return strong ? ProtocolRef<P>(std::move(strong), m_interface) : ProtocolRef<P>();
    }
    Ref<NSObject> retainedObject() const { return m_object.lock(); }
    bool isNull() const { return m_object.isNull(); }

private:
    P* m_interface { nullptr };
    WeakPtr<NSObject> m_object;
};

}
