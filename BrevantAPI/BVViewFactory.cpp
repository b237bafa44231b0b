/*
 * Picks a wrapper class for a view class from registered groups. Both viewWithUIViewType and
 * viewWrapperTypeForType rely on firstWrapperTypeForType, which puts the question to the classes
 * through canWrap; they differ when none accepts, the first answering null and the second BVView.
 */
#include "BVViewFactory.h"

#include "BVAPIExtensionLoader.h"
#include "BVView.h"
#include "ClassBuilder.h"
#include "MessageSend.h"

OBJC_IMPLEMENT_CLASS(BVViewFactory)
OBJC_IMPLEMENT_PROTOCOL("BVViewFactory")

BVViewFactory* BVViewFactory::factory()
{
    static const Ref<BVViewFactory> shared = make<BVViewFactory>();
    return shared.get();
}

void BVViewFactory::addViewTypes(Group viewTypes, long priority)
{
    m_registry.addGroup(std::move(viewTypes), priority);
}

BVPriorityRegistry<BVViewFactory::Group> BVViewFactory::viewTypeGroups() const
{
    return *snapshot();
}

std::vector<long> BVViewFactory::sortedViewTypeGroupPriorityKeys() const
{
    return snapshot()->sortedPriorities();
}

bool BVViewFactory::canWrap(Class* wrapperType, Class* viewType)
{
    // A class that lacks the method counts as a no, since sending it an unknown selector would
    // raise.
    if (!wrapperType || !wrapperType->classMethod("canWrapViewType:"_sel))
        return false;
    return msgSend<bool>(wrapperType, "canWrapViewType:"_sel, viewType);
}

Class* BVViewFactory::firstWrapperTypeForType(Class* viewType) const
{
    if (!viewType)
        return nullptr;
    // One snapshot serves the whole search, so groups added meanwhile do not affect it.
    auto groups = snapshot();
    return groups->firstMatch([&](const Group& group) -> Class* {
        for (Class* wrapperType : group) {
            if (canWrap(wrapperType, viewType))
                return wrapperType;
        }
        return nullptr;
    });
}

Ref<BVQuery> BVViewFactory::viewWithUIViewType(Class* viewType, BVQuery* parentQuery) const
{
    Class* wrapperType = firstWrapperTypeForType(viewType);
    if (!wrapperType)
        return nullptr;
    // If the chosen class does not make a BVQuery, the answer is null; later classes are not
    // tried.
    auto wrapper = objc_cast<BVQuery>(wrapperType->createInstance());
    if (!wrapper)
        return nullptr;
    wrapper->initWithParentQuery(parentQuery);
    return wrapper;
}

Class* BVViewFactory::viewWrapperTypeForType(Class* viewType) const
{
    Class* wrapperType = firstWrapperTypeForType(viewType);
    return wrapperType ? wrapperType : BVView::staticClass();
}

void BVViewFactory::describe(objc::ClassBuilder<BVViewFactory>& builder)
{
    builder.adopts<BVViewFactoryProtocol>();
}
