/*
 * Gives read access to a UITableViewCell. Each reader passes a property name to an inherited
 * accessor chosen by the result type, so adding one means matching the name and the type; the two
 * labels come back as queries to be run, not as text.
 */
#include "BVTableViewCell.h"

#include "ClassBuilder.h"
#include "UITableViewCell.h"

OBJC_IMPLEMENT_CLASS(BVTableViewCell)

BVTableViewCell* BVView::asTableViewCell()
{
    return objc_cast<BVTableViewCell>(this);
}

bool BVTableViewCell::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UITableViewCell::staticClass());
}

Ref<NSObject> BVTableViewCell::reuseIdentifier()
{
    return valueForProperty("reuseIdentifier");
}

Ref<BVQuery> BVTableViewCell::textLabel()
{
    // The string is the property's name on the cell, so it must match UIKit's spelling.
    return queryForViewProperty("textLabel");
}

Ref<BVQuery> BVTableViewCell::detailTextLabel()
{
    return queryForViewProperty("detailTextLabel");
}

NSInteger BVTableViewCell::accessoryType()
{
    // This and the other integer readers return UIKit's raw enum value; 0 here is
    // UITableViewCellAccessoryNone.
    return integerForProperty("accessoryType");
}

NSInteger BVTableViewCell::editingAccessoryType()
{
    return integerForProperty("editingAccessoryType");
}

bool BVTableViewCell::selected()
{
    // The plain property name is used, without the "is" of UIKit's getter.
    return boolForProperty("selected");
}

NSInteger BVTableViewCell::selectionStyle()
{
    return integerForProperty("selectionStyle");
}

bool BVTableViewCell::highlighted()
{
    return boolForProperty("highlighted");
}

bool BVTableViewCell::editing()
{
    return boolForProperty("editing");
}

NSInteger BVTableViewCell::editingStyle()
{
    return integerForProperty("editingStyle");
}

bool BVTableViewCell::showingDeleteConfirmation()
{
    return boolForProperty("showingDeleteConfirmation");
}

bool BVTableViewCell::showsReorderControl()
{
    return boolForProperty("showsReorderControl");
}

void BVTableViewCell::describe(objc::ClassBuilder<BVTableViewCell>& builder)
{
    builder.classMethod<&BVTableViewCell::canWrapViewType>("canWrapViewType:");
}
