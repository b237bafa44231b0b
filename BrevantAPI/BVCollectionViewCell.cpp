/*
 * Reads a collection cell's selected and highlighted flags by property name, and defines the cast
 * from BVView to this wrapper.
 */
#include "BVCollectionViewCell.h"

#include "ClassBuilder.h"
#include "UICollectionViewCell.h"

OBJC_IMPLEMENT_CLASS(BVCollectionViewCell)

BVCollectionViewCell* BVView::asCollectionViewCell()
{
    return objc_cast<BVCollectionViewCell>(this);
}

bool BVCollectionViewCell::canWrapViewType(Class*, Class* viewType)
{
    // Subclasses count, so an app's own cell classes can be wrapped too.
    return viewType && viewType->isSubclassOfClass(UICollectionViewCell::staticClass());
}

bool BVCollectionViewCell::selected()
{
    return boolForProperty("selected");
}

bool BVCollectionViewCell::highlighted()
{
    return boolForProperty("highlighted");
}

void BVCollectionViewCell::describe(objc::ClassBuilder<BVCollectionViewCell>& builder)
{
    builder.classMethod<&BVCollectionViewCell::canWrapViewType>("canWrapViewType:");
}
