/*
 * Claims views whose class is, or derives from, the edit control found by name, and casts a
 * wrapper to this type, with null for other wrappers.
 */
#include "BVTableViewCellEditControl.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVTableViewCellEditControl)

BVTableViewCellEditControl* BVView::asTableViewCellEditControl()
{
    return objc_cast<BVTableViewCellEditControl>(this);
}

bool BVTableViewCellEditControl::canWrapViewType(Class*, Class* viewType)
{
    // The lookup gives nil when the running system has no such class, and then no view is claimed.
    Class* editControl = NSClassFromString("UITableViewCellEditControl");
    return viewType && editControl && viewType->isSubclassOfClass(editControl);
}

void BVTableViewCellEditControl::describe(objc::ClassBuilder<BVTableViewCellEditControl>& builder)
{
    builder.classMethod<&BVTableViewCellEditControl::canWrapViewType>("canWrapViewType:");
}
