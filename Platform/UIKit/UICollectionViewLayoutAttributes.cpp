/*
 * Creates the attributes object for one cell and exposes its values to the runtime, where position
 * and size are changed through the frame.
 */
#include "UICollectionViewLayoutAttributes.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UICollectionViewLayoutAttributes)

Ref<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(NSIndexPath* indexPath)
{
    // The new object has a zero frame and is not hidden; the caller sets the frame afterwards, as
    // the flow layout does.
    auto attributes = make<UICollectionViewLayoutAttributes>();
    attributes->setIndexPath(indexPath);
    return attributes;
}

void UICollectionViewLayoutAttributes::describe(objc::ClassBuilder<UICollectionViewLayoutAttributes>& b)
{
    b.property<&UICollectionViewLayoutAttributes::indexPath, &UICollectionViewLayoutAttributes::setIndexPath>("indexPath");
    b.property<&UICollectionViewLayoutAttributes::frame, &UICollectionViewLayoutAttributes::setFrame>("frame");
    // Registered without setters, since center and size are worked out from the frame and have no
    // storage of their own.
    b.property<&UICollectionViewLayoutAttributes::center>("center");
    b.property<&UICollectionViewLayoutAttributes::size>("size");
    b.property<&UICollectionViewLayoutAttributes::isHidden, &UICollectionViewLayoutAttributes::setHidden>("hidden", { .getter = "isHidden" });
}
