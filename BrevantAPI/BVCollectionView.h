#pragma once

#include "BVCollectionAutomation.h"
#include "BVView.h"
#include "BVVirtualizedAnnotationView.h"

class NSIndexPath;
class UICollectionView;

// Items are named by index path, since their cells exist only on screen.
// Index paths from outside are checked before the collection view or its
// data source sees them: a negative or out-of-range one answers NO.
class BVCollectionView : public BVView, public BVCollectionAutomation, public BVVirtualizedAnnotationView {
    OBJC_CLASS(BVCollectionView, BVView)
public:
    // The wait on the calling thread after a started scroll.
    static constexpr double kScrollWaitSeconds = 0.35;

    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UICollectionView"; }

    Ref<NSObject> collectionViewLayout();

    // Against the collection view's own counts.
    bool itemExistsAtIndexPath(NSIndexPath* indexPath) override;
    // Against both the data source's counts and the view's cached ones; a
    // position the view refuses answers NO.
    bool scrollToItemAtIndexPath(NSIndexPath* indexPath, unsigned long scrollPosition) override;
    // Taps the item's cell when it is on screen; the position is not used,
    // the selection comes from the tap.
    bool selectItemAtIndexPath(NSIndexPath* indexPath, unsigned long scrollPosition) override;
    // The frame of the item's layout attributes; zero for an item that
    // does not exist.
    CGRect annotationRectForIndexPath(NSIndexPath* indexPath) override;

    // The query builder's query for the item's cell on screen, or null.
    Ref<BVQuery> cellForItemAtIndexPath(NSIndexPath* indexPath);

    static void describe(objc::ClassBuilder<BVCollectionView>& builder);
};
