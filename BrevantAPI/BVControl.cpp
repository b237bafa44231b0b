/*
 * Narrows a view wrapper to a control wrapper, giving null for other wrappers, and builds filters
 * over three control properties. Each filter pairs this wrapper's query with a property name.
 */
#include "BVControl.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "UIControl.h"

OBJC_IMPLEMENT_CLASS(BVControl)

BVControl* BVView::asControl()
{
    return objc_cast<BVControl>(this);
}

bool BVControl::canWrapViewType(Class*, Class* viewType)
{
    // The null test comes first because the class is then messaged; UIControl itself passes too.
    return viewType && viewType->isSubclassOfClass(UIControl::staticClass());
}

Ref<BVQueryFilter> BVControl::qIsEnabled()
{
    return BVQueryFilter::queryFilterForQuery(this, "isEnabled");
}

Ref<BVQueryFilter> BVControl::qIsSelected()
{
    return BVQueryFilter::queryFilterForQuery(this, "isSelected");
}

Ref<BVQueryFilter> BVControl::qIsHighlighted()
{
    return BVQueryFilter::queryFilterForQuery(this, "isHighlighted");
}

void BVControl::describe(objc::ClassBuilder<BVControl>& builder)
{
    builder.classMethod<&BVControl::canWrapViewType>("canWrapViewType:");
}
