#pragma once

#include "BVPriorityRegistry.h"
#include "BVQuery.h"

#include <memory>
#include <mutex>
#include <vector>

// What a view factory offers (the runtime protocol "BVViewFactory"; the C++
// name differs because the class of that name adopts it).
struct BVViewFactoryProtocol {
    static constexpr const char* protocolName() { return "BVViewFactory"; }
    static ::Protocol* protocol() { return ::objc_getProtocol("BVViewFactory"); }
    virtual ~BVViewFactoryProtocol() = default;
    virtual Ref<BVQuery> viewWithUIViewType(Class* viewType, BVQuery* parentQuery) const = 0;
};

// Chooses the wrapper class for a view class: groups of wrapper classes by
// the priority-group rule, lowest number first, each group in stored order;
// the first class whose "canWrapViewType:" answers yes wins. A group is an
// ordered list, so one class may stand in several groups.
class BVViewFactory : public NSObject, public BVViewFactoryProtocol {
    OBJC_CLASS(BVViewFactory, NSObject)
public:
    using Group = std::vector<Class*>;

    // The shared factory, made once on first use.
    static BVViewFactory* factory();

    BVViewFactory() = default;

    void addViewTypes(Group viewTypes, long priority);
    BVPriorityRegistry<Group> viewTypeGroups() const;
    std::vector<long> sortedViewTypeGroupPriorityKeys() const;

    // A new, unexecuted wrapper step for `viewType` below `parentQuery`, made
    // by the first class that accepts; null when none does.
    Ref<BVQuery> viewWithUIViewType(Class* viewType, BVQuery* parentQuery) const override;
    // The wrapper class for a found view of `viewType`; BVView when no class
    // accepts. Never null.
    Class* viewWrapperTypeForType(Class* viewType) const;
    // The accepting class, or null.
    Class* firstWrapperTypeForType(Class* viewType) const;

    // Whether `wrapperType` answers yes to "canWrapViewType:" for `viewType`.
    static bool canWrap(Class* wrapperType, Class* viewType);

    static void describe(objc::ClassBuilder<BVViewFactory>& builder);

private:
    std::shared_ptr<const BVPriorityRegistry<Group>> snapshot() const { return m_registry.snapshot(); }

    BVCopyOnWriteRegistry<Group> m_registry;
};
