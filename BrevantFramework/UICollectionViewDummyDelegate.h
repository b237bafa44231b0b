#pragma once

#include "NSObject.h"
#include "UICollectionViewDelegate.h"

// A delegate with empty methods, for a collection view that has none, so the
// recording hooks have a class to live in.
class UICollectionViewDummyDelegate : public NSObject, public UICollectionViewDelegate {
    OBJC_CLASS(UICollectionViewDummyDelegate, NSObject)
public:
    UICollectionViewDummyDelegate() = default;

    void collectionViewDidSelectItemAtIndexPath(UICollectionView*, NSIndexPath*) override { }
    void scrollViewWillBeginDragging(UIScrollView*) override { }
    void scrollViewDidEndDragging(UIScrollView*, bool) override { }
    void scrollViewDidEndDecelerating(UIScrollView*) override { }

    static void describe(objc::ClassBuilder<UICollectionViewDummyDelegate>& builder);
};
