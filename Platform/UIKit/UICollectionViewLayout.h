/*
 * Defines the contract between a collection and its layout. A subclass computes geometry in
 * prepareLayout and reports it through the const queries, while the base tracks when that work
 * must be redone.
 */
#pragma once

#include "NSArray.h"
#include "UICollectionViewLayoutAttributes.h"

class UICollectionView;

// Places a collection's items; subclasses answer the geometry. The
// collection asks `prepareLayout` again after each invalidation.
class UICollectionViewLayout : public NSObject {
    OBJC_CLASS(UICollectionViewLayout, NSObject)
public:
    UICollectionViewLayout() = default;

    // The strong reference taken here ends with the call, so the pointer is not owned; it is null
    // once the collection is gone.
    UICollectionView* collectionView() const { return m_collectionView.lock().get(); }
    void setCollectionView(UICollectionView* collectionView);

    virtual void prepareLayout() { }
    virtual CGSize collectionViewContentSize() const { return CGSizeZero; }
    virtual Ref<NSArray> layoutAttributesForElementsInRect(CGRect rect) const;
    virtual Ref<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const NSIndexPath* indexPath) const;
    void invalidateLayout();
    bool needsPrepare() const { return m_needsPrepare; }
    void prepareIfNeeded();

    static void describe(objc::ClassBuilder<UICollectionViewLayout>& builder);

private:
    WeakPtr<UICollectionView> m_collectionView;
    // Starts true so that the first prepareIfNeeded call runs prepareLayout.
    bool m_needsPrepare { true };
};
