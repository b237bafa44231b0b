#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

class NSObject;

// Strong, nullable handle on an intrusively counted runtime object. A raw
// pointer can always be wrapped again: the count lives in the object.
template<typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) { }
    Ref(T* ptr)
        : m_ptr(ptr)
    {
        if (m_ptr)
            m_ptr->retain();
    }
    Ref(const Ref& other)
        : Ref(other.m_ptr)
    {
    }
    Ref(Ref&& other) noexcept
        : m_ptr(std::exchange(other.m_ptr, nullptr))
    {
    }
    template<typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.get()))
    {
    }
    template<typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(Ref<U>&& other) noexcept
        : m_ptr(other.leak())
    {
    }
    ~Ref()
    {
        if (m_ptr)
            m_ptr->release();
    }

    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    // Takes over a count the caller already owns (a fresh object starts at one).
    static Ref adopt(T* ptr)
    {
        Ref ref;
        ref.m_ptr = ptr;
        return ref;
    }
    T* leak() { return std::exchange(m_ptr, nullptr); }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    template<typename U>
    bool operator==(const Ref<U>& other) const { return m_ptr == other.get(); }
    bool operator==(const T* other) const { return m_ptr == other; }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }

private:
    T* m_ptr { nullptr };
};

// Creates a runtime object; its count starts at one and is adopted.
template<typename T, typename... Args>
Ref<T> make(Args&&... args)
{
    return Ref<T>::adopt(new T(std::forward<Args>(args)...));
}

template<typename T>
struct std::hash<Ref<T>> {
    size_t operator()(const Ref<T>& ref) const noexcept { return std::hash<T*>()(ref.get()); }
};

namespace objc {

// Shared between an object and its weak handles; outlives the object.
class WeakControl {
public:
    explicit WeakControl(NSObject* object)
        : m_object(object)
    {
    }
    void retain();
    void release();
    Ref<NSObject> lock();
    void objectDying();
    NSObject* unsafeObject() const;

private:
    std::atomic<int> m_count { 1 };
    NSObject* m_object;
    mutable std::atomic_flag m_lock = ATOMIC_FLAG_INIT;
};

}

// Weak handle: does not keep the object alive; lock() gives a strong one or null.
template<typename T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(std::nullptr_t) { }
    WeakPtr(T* object) { assign(object); }
    WeakPtr(const Ref<T>& object) { assign(object.get()); }
    WeakPtr(const WeakPtr& other)
        : m_control(other.m_control)
    {
        if (m_control)
            m_control->retain();
    }
    WeakPtr& operator=(const WeakPtr& other)
    {
        WeakPtr copy(other);
        std::swap(m_control, copy.m_control);
        return *this;
    }
    WeakPtr& operator=(T* object)
    {
        WeakPtr copy(object);
        std::swap(m_control, copy.m_control);
        return *this;
    }
    WeakPtr& operator=(const Ref<T>& object) { return *this = object.get(); }
    ~WeakPtr()
    {
        if (m_control)
            m_control->release();
    }

    Ref<T> lock() const
    {
        if (!m_control)
            return nullptr;
        Ref<NSObject> strong = m_control->lock();
        return Ref<T>(static_cast<T*>(strong.get()));
    }
    // Identity test without keeping the object alive; never dereference it.
    bool refersTo(const NSObject* object) const
    {
        return m_control ? m_control->unsafeObject() == object && object : object == nullptr;
    }
    bool isNull() const { return !lock(); }

private:
    void assign(T* object);
    objc::WeakControl* m_control { nullptr };
};
