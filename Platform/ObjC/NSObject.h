#pragma once

#include "Ref.h"
#include "Selector.h"

#include <atomic>
#include <string>
#include <string_view>

class Class;
class Protocol;
class NSObject;

using id = NSObject*;

namespace objc {
template<typename T>
class ClassBuilder;
struct Associations;

// Mixes `value` into `seed`; the order of mixing matters.
inline size_t hashCombine(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Spreads each bit of `value` over the whole word, one to one. Terms of a
// sum are mixed first: the low bits of a plain sum of like terms cancel out.
inline size_t hashMix(size_t value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    return value ^ (value >> 33);
}
}

// Declares a runtime class inside its C++ class. The C++ base must be the
// runtime superclass; the class is described in its .cpp by OBJC_IMPLEMENT_CLASS
// and an optional `static void describe(objc::ClassBuilder<Type>&)`.
#define OBJC_CLASS_NAMED(Type, Name, Super)                          \
public:                                                              \
    using Superclass = Super;                                        \
    static constexpr const char* className() { return Name; }        \
    static ::Class* staticClass();                                   \
    ::Class* isa() const override;                                   \
                                                                     \
private:

#define OBJC_CLASS(Type, Super) OBJC_CLASS_NAMED(Type, #Type, Super)

// The root of every runtime object: an intrusive atomic count, a weak-handle
// anchor, the runtime class and key-value coding.
//
// Lifetime: when the last strong reference goes, dealloc() runs first, then
// weak handles are cleared, then the C++ destructor. During dealloc() the
// object is whole and weak handles still refer to it (WeakPtr::refersTo), so
// it can take itself out of notification centres and delegate slots by
// identity; lock() already answers null. Debug builds abort on a retain of an
// object whose count reached zero (a resurrection would free it twice).
class NSObject {
public:
    using Superclass = void;
    static constexpr const char* className() { return "NSObject"; }
    static Class* staticClass();
    virtual Class* isa() const;

    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject();

    void retain() const
    {
#ifdef NDEBUG
        m_refCount.fetch_add(1, std::memory_order_relaxed);
#else
        if (m_refCount.fetch_add(1, std::memory_order_relaxed) <= 0)
            retainedWhileDeallocating();
#endif
    }
    void release() const;
    bool tryRetain() const;
    int retainCount() const { return m_refCount.load(std::memory_order_relaxed); }

    bool isKindOfClass(const Class* cls) const;
    bool isMemberOfClass(const Class* cls) const;
    template<typename T>
    bool isKindOf() const { return isKindOfClass(T::staticClass()); }
    // Walks the superclasses, unlike class_conformsToProtocol.
    bool conformsToProtocol(const Protocol* protocol) const;
    bool respondsToSelector(SEL sel) const;

    virtual std::string description() const;
    virtual bool isEqual(const NSObject* other) const { return other == this; }
    virtual size_t hash() const { return reinterpret_cast<size_t>(this); }
    // Whether hash() may change while the object lives without the
    // collections holding it being told (mutable data, paths): a collection
    // keeps no hash that rests on such a member.
    virtual bool hashMayChangeUnseen() const { return false; }

    // Key-value coding over declared properties, registered getters and ivars
    // only; an unknown key throws NSException "NSUndefinedKeyException".
    virtual Ref<NSObject> valueForKey(std::string_view key);
    Ref<NSObject> valueForKeyPath(std::string_view keyPath);
    void setValue(NSObject* value, std::string_view key);
    template<typename T>
    void setValue(const Ref<T>& value, std::string_view key) { setValue(static_cast<NSObject*>(value.get()), key); }

    objc::WeakControl* weakControl() const;
    objc::Associations* associations(bool create) const;

    static void describe(objc::ClassBuilder<NSObject>& builder);

protected:
    NSObject() = default;

    // Runs once the count reached zero, before weak handles clear (see the
    // class comment). Only objects released through their count get it, not
    // objects on the stack or inside others. An override ends by calling its
    // superclass's dealloc().
    virtual void dealloc() { }

private:
    [[noreturn]] void retainedWhileDeallocating() const;

    mutable std::atomic<int> m_refCount { 1 };
    mutable std::atomic<objc::WeakControl*> m_weak { nullptr };
    mutable std::atomic<objc::Associations*> m_associations { nullptr };
};

template<typename T>
void WeakPtr<T>::assign(T* object)
{
    if (!object)
        return;
    m_control = static_cast<const NSObject*>(object)->weakControl();
    m_control->retain();
}

// Holds an object across a call that may release its last other reference
// (a delegate callback, a re-entrant send, a transition that drops it), until
// the end of the scope.
class KeepAlive {
public:
    explicit KeepAlive(const NSObject* object)
        : m_object(object)
    {
        if (m_object)
            m_object->retain();
    }
    ~KeepAlive()
    {
        if (m_object)
            m_object->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    const NSObject* m_object;
};

namespace objc {

// Gives `place` back the value it holds now when the scope ends, however it
// is left.
template<typename T>
class RestoreOnExit {
public:
    explicit RestoreOnExit(T& place)
        : m_place(place)
        , m_saved(place)
    {
    }
    ~RestoreOnExit() { m_place = m_saved; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    T& m_place;
    T m_saved;
};

}

// Downcast checked through the runtime class chain; null when the object is
// of another class. Needs no C++ RTTI.
template<typename T>
T* objc_cast(NSObject* object)
{
    return object && object->isKindOf<T>() ? static_cast<T*>(object) : nullptr;
}

template<typename T, typename U>
Ref<T> objc_cast(const Ref<U>& object)
{
    return Ref<T>(objc_cast<T>(static_cast<NSObject*>(object.get())));
}

Class* object_getClass(const NSObject* object);
