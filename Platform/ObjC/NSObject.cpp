/*
 * Implements the root object's counting, weak handles, associated values, class queries and
 * key-value access. The weak control and the association table are made on first need and
 * installed by compare-exchange, so threads racing to create one end up sharing it. The control
 * can outlive its object: weak holders keep it by its own count, while the object clears the
 * pointer inside as it dies. Key-value access asks the runtime class for an accessor and calls
 * through it.
 */
#include "NSObject.h"

#include "ClassBuilder.h"
#include "NSException.h"
#include "Runtime.h"
#include "RuntimeInternal.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace {

// Registers the root class during static initialisation; staticClass() reads the result from here.
objc::ClassRegistration s_registration = objc::registrationFor<NSObject>();

}

namespace objc {

// Values attached to one object, under one mutex. A key sits in at most one of the two maps,
// because setting it first erases it from both.
struct Associations {
    std::mutex mutex;
    std::unordered_map<const void*, Ref<NSObject>> strong;
    std::unordered_map<const void*, WeakPtr<NSObject>> weak;
};

void WeakControl::retain()
{
    m_count.fetch_add(1, std::memory_order_relaxed);
}

void WeakControl::release()
{
    // Acquire-release ordering lets the thread that deletes see what the other holders wrote
    // before they let go.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

Ref<NSObject> WeakControl::lock()
{
    // The object's memory stays valid while this lock is held, since a dying object must pass
    // through objectDying(), and so this lock, before it is freed. tryRetain() then refuses one
    // whose count has already reached zero.
    objc::SpinLock guard(m_lock);
    if (m_object && m_object->tryRetain())
        return Ref<NSObject>::adopt(m_object);
    return nullptr;
}

void WeakControl::objectDying()
{
    {
        objc::SpinLock guard(m_lock);
        m_object = nullptr;
    }
    // Drops the object's own share, which may delete this control. The guard's scope has to end
    // first, or it would unlock a lock inside freed memory.
    release();
}

NSObject* WeakControl::unsafeObject() const
{
    objc::SpinLock guard(m_lock);
    // The pointer comes back without a reference, so it may dangle as soon as the lock is dropped.
    // It suits identity checks, not calls.
    return m_object;
}

}

Class* NSObject::staticClass()
{
    return s_registration.cls;
}

Class* NSObject::isa() const
{
    return staticClass();
}

NSObject::~NSObject()
{
    // An object never released through its count (on the stack, inside
    // another) clears its weak handles here.
    if (auto* weak = m_weak.load(std::memory_order_acquire))
        weak->objectDying();
    // Deleting the table releases the strongly associated values. Weak handles are cleared by now,
    // so a value being destroyed cannot lock its former owner.
    delete m_associations.load(std::memory_order_acquire);
}

void NSObject::release() const
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        const_cast<NSObject*>(this)->dealloc();
        // Taking the pointer out leaves null for the destructor, which would otherwise announce
        // the death a second time and release the control twice.
        if (auto* weak = m_weak.exchange(nullptr, std::memory_order_acq_rel))
            weak->objectDying();
        delete this;
    }
}

void NSObject::retainedWhileDeallocating() const
{
    std::fprintf(stderr, "*** retain of a deallocating object: <%s: %p>\n", isa()->name().c_str(), static_cast<const void*>(this));
    std::abort();
}

bool NSObject::tryRetain() const
{
    int count = m_refCount.load(std::memory_order_relaxed);
    // A count of zero is never raised again. A failed exchange reloads the count and the loop
    // tests it afresh: 2 becomes 3, but a count that fell to 0 meanwhile gives false.
    while (count > 0) {
        if (m_refCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

objc::WeakControl* NSObject::weakControl() const
{
    objc::WeakControl* control = m_weak.load(std::memory_order_acquire);
    if (control)
        return control;
    auto* fresh = new objc::WeakControl(const_cast<NSObject*>(this));
    if (m_weak.compare_exchange_strong(control, fresh, std::memory_order_acq_rel))
        return fresh;
    // Another thread installed its control first. The failed exchange stored that one in
    // `control`, so ours is dropped and every caller shares the same one.
    fresh->release();
    return control;
}

objc::Associations* NSObject::associations(bool create) const
{
    objc::Associations* associations = m_associations.load(std::memory_order_acquire);
    // With `create` false the caller gets null when nothing was ever associated, so lookups and
    // removals allocate nothing.
    if (associations || !create)
        return associations;
    auto* fresh = new objc::Associations;
    if (m_associations.compare_exchange_strong(associations, fresh, std::memory_order_acq_rel))
        return fresh;
    delete fresh;
    return associations;
}

bool NSObject::isKindOfClass(const Class* cls) const
{
    return cls && isa()->isSubclassOfClass(cls);
}

bool NSObject::isMemberOfClass(const Class* cls) const
{
    return isa() == cls;
}

bool NSObject::conformsToProtocol(const Protocol* protocol) const
{
    for (const Class* cls = isa(); cls; cls = cls->superclass()) {
        if (class_conformsToProtocol(cls, protocol))
            return true;
    }
    return false;
}

bool NSObject::respondsToSelector(SEL sel) const
{
    return sel && isa()->instanceMethod(sel) != nullptr;
}

std::string NSObject::description() const
{
    return objc::format("<%@: %p>", isa()->name(), this);
}

Ref<NSObject> NSObject::valueForKey(std::string_view key)
{
    Class* cls = isa();
    Class::KeyAccessor accessor = cls->accessorForKey(key);
    // A getter wins over an ivar. A getter without a boxed form falls through to the ivar, and
    // only when neither can be read does the key count as undefined.
    if (accessor.getter) {
        const objc::Method* method = cls->instanceMethod(accessor.getter);
        if (method && method->impl.boxedGetter)
            return method->impl.boxedGetter(*method, this);
    }
    if (accessor.ivar && accessor.ivar->get)
        return accessor.ivar->get(this);
    throw NSException(NSUndefinedKeyException, objc::format("[<%@ %p> valueForUndefinedKey:]: this class is not key value coding-compliant for the key %@.", cls->name(), this, key));
}

void NSObject::setValue(NSObject* value, std::string_view key)
{
    Class* cls = isa();
    Class::KeyAccessor accessor = cls->accessorForKey(key);
    if (accessor.setter) {
        const objc::Method* method = cls->instanceMethod(accessor.setter);
        if (method && method->impl.boxedSetter)
            return method->impl.boxedSetter(*method, this, value);
    }
    // An ivar without a set function ends in the same exception as an unknown key.
    if (accessor.ivar && accessor.ivar->set)
        return accessor.ivar->set(this, value);
    throw NSException(NSUndefinedKeyException, objc::format("[<%@ %p> setValue:forUndefinedKey:]: this class is not key value coding-compliant for the key %@.", cls->name(), this, key));
}

Ref<NSObject> NSObject::valueForKeyPath(std::string_view keyPath)
{
    Ref<NSObject> current(this);
    // For "a.b" the first pass reads "a" and cuts the path to "b"; the second finds no dot and
    // returns that value. A null in the middle gives null instead of throwing. `current` holds a
    // reference to each intermediate object while it is being asked.
    while (current) {
        size_t dot = keyPath.find('.');
        current = current->valueForKey(keyPath.substr(0, dot));
        if (dot == std::string_view::npos)
            return current;
        keyPath.remove_prefix(dot + 1);
    }
    return nullptr;
}

void NSObject::describe(objc::ClassBuilder<NSObject>& builder)
{
    builder.getter<&NSObject::description>("description");
}

Class* object_getClass(const NSObject* object)
{
    return object ? object->isa() : nullptr;
}

void objc_setAssociatedObject(NSObject* object, const void* key, NSObject* value, objc_AssociationPolicy policy)
{
    if (!object)
        return;
    auto* associations = object->associations(true);
    Ref<NSObject> previous; // Released after the lock, in case it owns the object.
    std::lock_guard lock(associations->mutex);
    if (auto it = associations->strong.find(key); it != associations->strong.end()) {
        previous = std::move(it->second);
        associations->strong.erase(it);
    }
    associations->weak.erase(key);
    if (!value)
        return;
    if (policy == OBJC_ASSOCIATION_ASSIGN)
        associations->weak.emplace(key, WeakPtr<NSObject>(value));
    else
        associations->strong.emplace(key, Ref<NSObject>(value));
}

Ref<NSObject> objc_getAssociatedObject(NSObject* object, const void* key)
{
    auto* associations = object ? object->associations(false) : nullptr;
    if (!associations)
        return nullptr;
    std::lock_guard lock(associations->mutex);
    // The reference is taken under the lock, so another thread replacing the value cannot free it
    // before the caller holds it.
    if (auto it = associations->strong.find(key); it != associations->strong.end())
        return it->second;
    if (auto it = associations->weak.find(key); it != associations->weak.end())
        return it->second.lock();
    return nullptr;
}

void objc_removeAssociatedObjects(NSObject* object)
{
    auto* associations = object ? object->associations(false) : nullptr;
    if (!associations)
        return;
    // Declared before the lock so the values are released after it is unlocked. A value whose
    // destruction touches this object's associations would otherwise deadlock on the mutex.
    std::unordered_map<const void*, Ref<NSObject>> released;
    std::lock_guard lock(associations->mutex);
    released.swap(associations->strong);
    associations->weak.clear();
}
