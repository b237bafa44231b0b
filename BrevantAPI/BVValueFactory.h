#pragma once

#include "BVPriorityRegistry.h"
#include "BVValue.h"

#include <memory>
#include <mutex>
#include <vector>

// The one registry of value classes: picks the value class for an object or
// for a property of an object. Groups follow the priority-group rule; lookups
// visit them from the lowest number up, each front to back, and the first
// class that accepts wins. Empty until the API extensions register theirs.
class BVValueFactory : public NSObject {
    OBJC_CLASS(BVValueFactory, NSObject)
public:
    using Group = std::vector<Class*>;

    // A separate, empty registry; the system uses only the shared one.
    BVValueFactory() = default;
    static BVValueFactory* factory();

    // Stores the classes as one group at the priority, or at the next lower
    // free number when it is taken.
    void addValueTypes(std::vector<Class*> valueTypes, long priority);
    // The registered groups and their priorities in ascending order.
    BVPriorityRegistry<Group> valueTypeGroups() const;
    std::vector<long> sortedValueTypeGroupPriorityKeys() const;

    // The value made by the first class that accepts the object; null when
    // none does (nil and NSNull are taken by no built-in class) or when a
    // registered class refuses the message.
    Ref<BVValue> valueForObject(NSObject* object) const;
    // True when some class claimed the property; `outValue` (when given)
    // then holds its value and is otherwise untouched. Only a property whose
    // getter the object answers is read; a read that raises answers false.
    bool valueOfProperty(BVProperty* property, NSObject* object, Ref<BVValue>* outValue) const;
    Ref<BVValue> valueOfProperty(BVProperty* property, NSObject* object) const;
    // Whether valueOfProperty reads the property from instances of `cls` at
    // all. It depends on the class only, so a walk over many views of one
    // class can ask once and then use valueOfReadableProperty.
    static bool isReadableProperty(BVProperty* property, const Class* cls);
    // valueOfProperty for a property isReadableProperty accepted for the
    // object's class.
    bool valueOfReadableProperty(BVProperty* property, NSObject* object, Ref<BVValue>* outValue) const;

    // valueOfReadableProperty over the registry as it stood when the reader
    // was made, for many questions in a row: a walk over a tree of views
    // asks about every property of every view, and taking the registry anew
    // for each question costs more than some of the reads.
    class PropertyReader {
    public:
        explicit PropertyReader(const BVValueFactory& factory)
            : m_groups(factory.snapshot())
        {
        }
        bool valueOfReadableProperty(BVProperty* property, NSObject* object, Ref<BVValue>* outValue) const;
        // The same, reading through `getter` (getterForProperty of the
        // object's class) instead of looking the key up again.
        bool valueOfReadableProperty(BVProperty* property, NSObject* object, const objc::Method* getter, Ref<BVValue>* outValue) const;
        // The method key-value coding calls to read the property on
        // instances of `cls`; null when it reads otherwise (an ivar).
        static const objc::Method* getterForProperty(BVProperty* property, const Class* cls);

        // How a property isReadableProperty accepted for `cls` is read from
        // the instances of `cls`, worked out once for many of them: the
        // getter, and the classes that may take the property in the order
        // they are asked, up to the first that takes it by its type.
        struct Plan {
            struct Step {
                const BVValueKind* kind;
                bool claimsType;
            };
            BVProperty* property { nullptr };
            const objc::Method* getter { nullptr };
            std::vector<Step> steps;
            // A class without a kind comes first: read through the messages.
            bool sendsMessages { false };
            // For a getter of a number or a structure: reads it unboxed, and
            // `taker` is the index of the step that takes every read of it
            // (or -1).
            bool (*writeUnboxed)(const Plan& plan, NSObject* object, BVJSONWriter& writer, std::string_view keyText) { nullptr };
            int taker { -1 };
        };
        Plan planFor(BVProperty* property, const Class* cls) const;

        // Writes the key (BVJSONWriter::keyText) and the JSON text of the
        // value valueOfReadableProperty finds, as its jsonValue gives it,
        // without the messages where the plan allows. Writes nothing and
        // answers false when no class takes the property or reading it raises.
        bool writeProperty(const Plan& plan, NSObject* object, BVJSONWriter& writer, std::string_view keyText) const;

    private:
        std::shared_ptr<const BVPriorityRegistry<Group>> m_groups;
    };

    static void describe(objc::ClassBuilder<BVValueFactory>& builder);

private:
    std::shared_ptr<const BVPriorityRegistry<Group>> snapshot() const { return m_registry.snapshot(); }

    BVCopyOnWriteRegistry<Group> m_registry;
};
