/*
 * Registers a do-nothing collection view delegate with the runtime.
 */
#include "UICollectionViewDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UICollectionView.h"

OBJC_IMPLEMENT_CLASS(UICollectionViewDummyDelegate)

void UICollectionViewDummyDelegate::describe(objc::ClassBuilder<UICollectionViewDummyDelegate>& b)
{
    using Scroll = UIScrollViewDelegate;
    // Names the four methods this class overrides, so they are entered in the runtime class; the
    // scrolling ones come from UIScrollViewDelegate.
    objc::adoptProtocol<UICollectionViewDelegate, &UICollectionViewDelegate::collectionViewDidSelectItemAtIndexPath, &Scroll::scrollViewWillBeginDragging, &Scroll::scrollViewDidEndDragging,
        &Scroll::scrollViewDidEndDecelerating>(b);
}
