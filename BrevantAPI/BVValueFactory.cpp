#include "BVValueFactory.h"

#include "BVProperty.h"
#include "ClassBuilder.h"
#include "NSException.h"

#include <array>
#include <exception>
#include <string_view>

OBJC_IMPLEMENT_CLASS(BVValueFactory)

namespace {

// Reading these misbehaves on the platform; they are never read.
constexpr std::array<std::string_view, 3> kNeverRead = {
    "unsatisfiableConstraintsLoggingSuspended",
    "typingAttributes",
    "calloutState",
};

// A declared property is read through its getter, so "hidden" reads as
// isHidden does: the query builder and the property clause agree on it.
bool hasReadableGetter(const Class* cls, const std::string& name)
{
    if (SEL getter = sel_lookupName(name); getter && cls->instanceMethod(getter))
        return true;
    const objc::Property* declared = cls->property(name);
    return declared && declared->getter && cls->instanceMethod(declared->getter);
}

}

BVValueFactory* BVValueFactory::factory()
{
    static const Ref<BVValueFactory> shared = make<BVValueFactory>();
    return shared.get();
}

void BVValueFactory::addValueTypes(std::vector<Class*> valueTypes, long priority)
{
    std::lock_guard lock(m_mutex);
    auto groups = std::make_shared<BVPriorityRegistry<Group>>(*m_groups);
    groups->addGroup(std::move(valueTypes), priority);
    m_groups = std::move(groups);
}

std::shared_ptr<const BVPriorityRegistry<BVValueFactory::Group>> BVValueFactory::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return m_groups;
}

BVPriorityRegistry<BVValueFactory::Group> BVValueFactory::valueTypeGroups() const
{
    return *snapshot();
}

std::vector<long> BVValueFactory::sortedValueTypeGroupPriorityKeys() const
{
    return snapshot()->sortedPriorities();
}

Ref<BVValue> BVValueFactory::valueForObject(NSObject* object) const
{
    auto groups = snapshot();
    Ref<BVValue> value;
    try {
        groups->forEachGroup([&](const Group& group) {
            for (Class* cls : group) {
                Ref<BVValue> made;
                if (BVValue::tryWrapObject(cls, object, &made)) {
                    value = std::move(made);
                    return false;
                }
            }
            return true;
        });
    } catch (const NSException&) {
        // A registered class that is no value class refuses the message.
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return value;
}

bool BVValueFactory::isReadableProperty(BVProperty* property, const Class* cls)
{
    if (!property || !cls)
        return false;
    const std::string& name = property->name();
    for (std::string_view never : kNeverRead) {
        if (name == never)
            return false;
    }
    return hasReadableGetter(cls, name);
}

bool BVValueFactory::valueOfProperty(BVProperty* property, NSObject* object, Ref<BVValue>* outValue) const
{
    if (!object || !isReadableProperty(property, object->isa()))
        return false;
    return valueOfReadableProperty(property, object, outValue);
}

bool BVValueFactory::valueOfReadableProperty(BVProperty* property, NSObject* object, Ref<BVValue>* outValue) const
{
    return PropertyReader(*this).valueOfReadableProperty(property, object, outValue);
}

bool BVValueFactory::PropertyReader::valueOfReadableProperty(BVProperty* property, NSObject* object, Ref<BVValue>* outValue) const
{
    return valueOfReadableProperty(property, object, nullptr, outValue);
}

const objc::Method* BVValueFactory::PropertyReader::getterForProperty(BVProperty* property, const Class* cls)
{
    if (!property || !cls)
        return nullptr;
    SEL getter = cls->accessorForKey(property->name()).getter;
    const objc::Method* method = getter ? cls->instanceMethod(getter) : nullptr;
    return method && method->impl.boxedGetter ? method : nullptr;
}

bool BVValueFactory::PropertyReader::valueOfReadableProperty(BVProperty* property, NSObject* object, const objc::Method* getter, Ref<BVValue>* outValue) const
{
    if (!property || !object)
        return false;
    bool claimed = false;
    BVValueDetail::PropertyReadScope sharedRead(property, object, getter);
    try {
        m_groups->forEachGroup([&](const Group& group) {
            for (Class* cls : group) {
                if (BVValue::tryWrapValueOfProperty(cls, property, object, outValue)) {
                    claimed = true;
                    return false;
                }
            }
            return true;
        });
    } catch (const NSException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
    return claimed;
}

Ref<BVValue> BVValueFactory::valueOfProperty(BVProperty* property, NSObject* object) const
{
    Ref<BVValue> value;
    if (!valueOfProperty(property, object, &value))
        return nullptr;
    return value;
}

void BVValueFactory::describe(objc::ClassBuilder<BVValueFactory>&)
{
}
