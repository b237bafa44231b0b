/*
 * Supplies the base behaviour of a collection layout: a weak link to its collection, a flag saying
 * that geometry is out of date, and empty answers for subclasses to replace. Invalidating sets the
 * flag and asks the view for a layout pass; prepareIfNeeded later clears it and runs the
 * subclass's prepareLayout.
 */
#include "UICollectionViewLayout.h"

#include "ClassBuilder.h"
#include "UICollectionView.h"

OBJC_IMPLEMENT_CLASS(UICollectionViewLayout)

void UICollectionViewLayout::setCollectionView(UICollectionView* collectionView)
{
    m_collectionView = collectionView;
    // Geometry computed for the previous collection does not apply to the new one.
    m_needsPrepare = true;
}

Ref<NSArray> UICollectionViewLayout::layoutAttributesForElementsInRect(CGRect) const
{
    return make<NSArray>();
}

Ref<UICollectionViewLayoutAttributes> UICollectionViewLayout::layoutAttributesForItemAtIndexPath(const NSIndexPath*) const
{
    return nullptr;
}

void UICollectionViewLayout::invalidateLayout()
{
    m_needsPrepare = true;
    if (UICollectionView* view = collectionView())
        view->setNeedsLayout();
}

void UICollectionViewLayout::prepareIfNeeded()
{
    if (!m_needsPrepare)
        return;
    // Cleared before the call, so a query made during preparation does not start it again, and an
    // invalidation made during it is kept for the next query.
    m_needsPrepare = false;
    prepareLayout();
}

namespace {

// These runtime entry points prepare the layout before querying it. C++ callers of the virtual
// methods get no such step and must call prepareIfNeeded themselves.
Ref<NSObject> attributesForItemOf(NSObject* self, SEL, NSObject* indexPath)
{
    auto* layout = static_cast<UICollectionViewLayout*>(self);
    layout->prepareIfNeeded();
    return layout->layoutAttributesForItemAtIndexPath(objc_cast<NSIndexPath>(indexPath));
}
Ref<NSObject> attributesInRectOf(NSObject* self, SEL, CGRect rect)
{
    auto* layout = static_cast<UICollectionViewLayout*>(self);
    layout->prepareIfNeeded();
    return layout->layoutAttributesForElementsInRect(rect);
}
CGSize contentSizeOf(NSObject* self, SEL)
{
    auto* layout = static_cast<UICollectionViewLayout*>(self);
    layout->prepareIfNeeded();
    return layout->collectionViewContentSize();
}

}

void UICollectionViewLayout::describe(objc::ClassBuilder<UICollectionViewLayout>& b)
{
    b.property<&UICollectionViewLayout::collectionView>("collectionView");
    b.method<&UICollectionViewLayout::invalidateLayout>("invalidateLayout");
    b.method("layoutAttributesForItemAtIndexPath:", objc::imp(&attributesForItemOf));
    b.method("layoutAttributesForElementsInRect:", objc::imp(&attributesInRectOf));
    b.method("collectionViewContentSize", objc::imp(&contentSizeOf));
}
