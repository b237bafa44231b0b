#include "UICollectionViewDummyDelegate.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UICollectionViewDummyDelegate)

void UICollectionViewDummyDelegate::describe(objc::ClassBuilder<UICollectionViewDummyDelegate>& b)
{
    b.adoptsProtocol("UICollectionViewDelegate");
    b.method<&UICollectionViewDummyDelegate::collectionViewDidSelectItemAtIndexPath>("collectionView:didSelectItemAtIndexPath:");
    b.method<&UICollectionViewDummyDelegate::scrollViewWillBeginDragging>("scrollViewWillBeginDragging:");
    b.method<&UICollectionViewDummyDelegate::scrollViewDidEndDragging>("scrollViewDidEndDragging:willDecelerate:");
    b.method<&UICollectionViewDummyDelegate::scrollViewDidEndDecelerating>("scrollViewDidEndDecelerating:");
}
