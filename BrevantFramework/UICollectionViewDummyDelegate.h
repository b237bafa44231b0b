#pragma once

#include "NSObject.h"

// A delegate with empty methods, for a collection view that has none, so the
// recording hooks have a class to live in.
class UICollectionViewDummyDelegate : public NSObject {
    OBJC_CLASS(UICollectionViewDummyDelegate, NSObject)
public:
    UICollectionViewDummyDelegate() = default;

    void collectionViewDidSelectItemAtIndexPath(NSObject*, NSObject*) { }
    void scrollViewWillBeginDragging(NSObject*) { }
    void scrollViewDidEndDragging(NSObject*, bool) { }
    void scrollViewDidEndDecelerating(NSObject*) { }

    static void describe(objc::ClassBuilder<UICollectionViewDummyDelegate>& builder);
};
