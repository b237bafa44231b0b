/*
 * Finds the value class for an object or property by asking the registered classes group by group;
 * the first to accept decides. Single values go through messages to each class, with exceptions
 * turned into "no value". For writing many objects, planFor settles the order of classes and the
 * getter once for a property and class, and writeProperty then applies that plan to each object. A
 * plan falls back to messages as soon as it meets a class without a built-in kind, and reads
 * numbers and structures without a heap box where it can.
 */
#include "BVValueFactory.h"

#include "BVProperty.h"
#include "ClassBuilder.h"
#include "NSException.h"

#include <array>
#include <exception>
#include <string_view>
#include <type_traits>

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
    // A method named like the property is enough, declared or not; the declared getter is tried
    // second, which is how "hidden" is found through isHidden.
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
    m_registry.addGroup(std::move(valueTypes), priority);
}

BVPriorityRegistry<BVValueFactory::Group> BVValueFactory::valueTypeGroups() const
{
    // Returned by value, so the caller's copy does not follow later registrations.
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
        // The callback returns false to end the walk and true to go on to the next group. The
        // inner return leaves both loops at once.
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
    // Readability is checked against the object's runtime class. valueOfReadableProperty leaves
    // this check out, so its callers must have made it themselves.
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
    // Null means no boxing getter is known, and the readers then use valueForKey.
    return method && method->impl.boxedGetter ? method : nullptr;
}

bool BVValueFactory::PropertyReader::valueOfReadableProperty(BVProperty* property, NSObject* object, const objc::Method* getter, Ref<BVValue>* outValue) const
{
    if (!property || !object)
        return false;
    bool claimed = false;
    // Opened before the walk so that every class asked shares one read. If that read raises, the
    // first class to ask for it passes the exception on and the whole call answers false.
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

namespace {

using Plan = BVValueFactory::PropertyReader::Plan;

bool takes(const Plan::Step& step, NSObject* read)
{
    // A class that claims the declared type takes whatever was read, null included; the object
    // itself is tested only otherwise.
    return step.claimsType || step.kind->isOfKind(read);
}

// The key and the JSON text of what the step takes of `read`; `read` is not
// kept, so it may live on the stack. False when no value was made.
bool writeTaken(const Plan::Step& step, NSObject* read, BVJSONWriter& writer, std::string_view keyText)
{
    // The key is written only once a value is certain, here and below, so a false answer leaves
    // the writer as it was and the caller can go on to the next property.
    if (step.kind->writeJSON) {
        writer.encodedKey(keyText);
        step.kind->writeJSON(writer, read, step.claimsType);
        return true;
    }
    nlohmann::json json;
    {
        Ref<BVValue> value = step.kind->makeValue(read, step.claimsType);
        if (!value)
            return false;
        // Only the JSON leaves this block; the value is released before writing starts.
        json = value->jsonValue();
    }
    writer.encodedKey(keyText);
    writer.value(json);
    return true;
}

// The box the boxing getter makes of an R, made on the stack: the getters of
// numbers and structures are most of what a view lists, and allocating a box
// for each read costs more than the read.
template<typename R>
struct StackBox {
    // The encoding goes in with the bytes because the kind tests and unboxMembers recognise a
    // structure by encoding and size.
    explicit StackBox(const R& value)
        : box(&value, sizeof(R), objc::encodingOf<R>())
    {
    }
    NSValue box;
};
template<typename R>
    requires std::is_arithmetic_v<R>
struct StackBox<R> {
    explicit StackBox(R value)
        : box(value)
    {
    }
    NSNumber box;
};
// bool is arithmetic too and would otherwise be boxed as a plain NSNumber; this full
// specialization takes precedence and keeps it a boolean box.
template<>
struct StackBox<bool> {
    explicit StackBox(bool value)
        : box(value)
    {
    }
    NSBooleanNumber box;
};

template<typename R>
bool writeUnboxed(const Plan& plan, NSObject* object, BVJSONWriter& writer, std::string_view keyText)
{
    R value {};
    try {
        // Calls the getter directly with its real return type. The cast is valid only because
        // planUnboxed picked this R by matching the getter's own boxing function.
        value = reinterpret_cast<R (*)(NSObject*, SEL)>(plan.getter->impl.imp)(object, plan.getter->sel);
    } catch (const std::exception&) {
        return false;
    }
    // Checked after the call, so the getter runs even if no class takes its result, just as the
    // boxed path reads before it asks.
    if (plan.taker < 0)
        return false;
    StackBox<R> read(value);
    return writeTaken(plan.steps[plan.taker], &read.box, writer, keyText);
}

// Which step takes the boxes of an R, answered on a box of its zero value.
template<typename R>
int takerOf(const Plan& plan)
{
    // A zero value is enough, as kind tests look at a box's class, encoding and size and not at
    // its content. The answer is an index into the steps, or -1 when none takes it.
    StackBox<R> prototype(R {});
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        if (takes(plan.steps[i], &prototype.box))
            return static_cast<int>(i);
    }
    return -1;
}

template<typename... R>
void planUnboxed(Plan& plan)
{
    // The address of the boxing function tells which R the getter returns. The fold stops at the
    // first match and sets writer and taker together; with no match the plan keeps to the boxed
    // path.
    auto boxedGetter = plan.getter->impl.boxedGetter;
    (void)((boxedGetter == &objc::boxedGetter<R> ? (plan.writeUnboxed = &writeUnboxed<R>, plan.taker = takerOf<R>(plan), true) : false) || ...);
}

}

BVValueFactory::PropertyReader::Plan BVValueFactory::PropertyReader::planFor(BVProperty* property, const Class* cls) const
{
    Plan plan;
    plan.property = property;
    // The getter belongs to `cls`, and writeProperty calls it without another lookup, so a plan
    // must be used only for objects that share this method.
    plan.getter = getterForProperty(property, cls);
    if (!property)
        return plan;
    m_groups->forEachGroup([&](const Group& group) {
        for (Class* valueClass : group) {
            const BVValueKind* kind = BVValue::kindOf(valueClass);
            if (!kind) {
                // Such a class can answer only by message and might take the property before later
                // classes, so the whole plan switches to messages to keep the order.
                plan.sendsMessages = true;
                return false;
            }
            bool claims = kind->claimsType(property->type());
            plan.steps.push_back({ kind, claims });
            // Nothing after a claiming class could be reached. If the second of three classes
            // claims the type, the steps are the first, which may still take the object by its
            // kind, and the second.
            if (claims)
                return false;
        }
        return true;
    });
    if (!plan.sendsMessages && !plan.steps.empty() && plan.getter) {
        planUnboxed<bool, signed char, unsigned char, short, unsigned short, int, unsigned, long, unsigned long, float, double,
            CGPoint, CGSize, CGRect, UIEdgeInsets>(plan);
    }
    return plan;
}

bool BVValueFactory::PropertyReader::writeProperty(const Plan& plan, NSObject* object, BVJSONWriter& writer, std::string_view keyText) const
{
    if (plan.sendsMessages) {
        Ref<BVValue> value;
        if (!valueOfReadableProperty(plan.property, object, plan.getter, &value) || !value)
            return false;
        // Made before the key is written, so an exception from jsonValue leaves no key without a
        // value.
        nlohmann::json json = value->jsonValue();
        writer.encodedKey(keyText);
        writer.value(json);
        return true;
    }
    if (!object || plan.steps.empty())
        return false;
    if (plan.writeUnboxed)
        return plan.writeUnboxed(plan, object, writer, keyText);
    // One read for all the classes asked, as PropertyReadScope shares it.
    Ref<NSObject> read;
    try {
        read = plan.getter ? plan.getter->impl.boxedGetter(*plan.getter, object) : object->valueForKey(plan.property->name());
    } catch (const std::exception&) {
        // NSException included, as the message path answers.
        return false;
    }
    // The steps keep the registry's order, and the first to take the object is final: if it makes
    // no value, later steps are not tried.
    for (const Plan::Step& step : plan.steps) {
        if (takes(step, read.get()))
            return writeTaken(step, read.get(), writer, keyText);
    }
    return false;
}

Ref<BVValue> BVValueFactory::valueOfProperty(BVProperty* property, NSObject* object) const
{
    Ref<BVValue> value;
    // Null covers both a property no class took and a failed read; callers who must tell a claimed
    // property with a null value apart need the bool form.
    if (!valueOfProperty(property, object, &value))
        return nullptr;
    return value;
}

void BVValueFactory::describe(objc::ClassBuilder<BVValueFactory>&)
{
}
