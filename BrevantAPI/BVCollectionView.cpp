/*
 * Checks, scrolls to, selects and measures collection items by index path. Existence tests and
 * scrolling split the path into section and item and compare them with the counts before use.
 * Selection goes another way, through a query for the visible cell and a tap on its wrapper. The
 * closures given to onMainWith write into a local whose initial value means "no", so that is the
 * answer when they find nothing.
 */
#include "BVCollectionView.h"

#include "BVQueryBuilder.h"
#include "BVIndexPathRange.h"
#include "ClassBuilder.h"
#include "NSThread.h"
#include "UICollectionView.h"
#include "UICollectionViewDataSource.h"
#include "UICollectionViewLayoutAttributes.h"

OBJC_IMPLEMENT_CLASS(BVCollectionView)

namespace {

bool collectionHasItem(UICollectionView* collection, NSInteger section, NSInteger item)
{
    // The section is checked before its item count is requested. With 2 sections, section 2 fails
    // at 2 < 2 and numberOfItemsInSection is not called.
    return section >= 0 && item >= 0 && section < collection->numberOfSections() && item < collection->numberOfItemsInSection(section);
}

}

BVCollectionView* BVView::asCollectionView()
{
    return objc_cast<BVCollectionView>(this);
}

bool BVCollectionView::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UICollectionView::staticClass());
}

Ref<NSObject> BVCollectionView::collectionViewLayout()
{
    return valueForProperty("collectionViewLayout");
}

bool BVCollectionView::itemExistsAtIndexPath(NSIndexPath* indexPath)
{
    NSInteger section = 0, item = 0;
    if (!BVIndexPathRange::nonNegativeIndexes(indexPath, section, item))
        return false;
    bool exists = false;
    onMainWith<UICollectionView>([&](UICollectionView* collection) { exists = collectionHasItem(collection, section, item); });
    return exists;
}

bool BVCollectionView::scrollToItemAtIndexPath(NSIndexPath* indexPath, unsigned long scrollPosition)
{
    NSInteger section = 0, item = 0;
    // Negative indexes stop here, before the app's data source is asked.
    if (!BVIndexPathRange::nonNegativeIndexes(indexPath, section, item))
        return false;
    bool started = false;
    onMainWith<UICollectionView>([&](UICollectionView* collection) {
        // Keeps the view alive while the data source runs app code, which could release it.
        Ref<UICollectionView> keep(collection);
        // Without a data source every count is 0, so nothing passes.
        Ref<NSObject> dataSource(collection->dataSource());
        // The view's cached counts can differ from a data source that changed without a reload.
        // With 5 items cached and 3 in the source, item 4 passes the first test and fails the
        // second.
        if (!collectionHasItem(collection, section, item)
            || !BVIndexPathRange::dataSourceCounts<&UICollectionViewDataSource::numberOfSectionsInCollectionView,
                &UICollectionViewDataSource::collectionViewNumberOfItemsInSection>(dataSource.get(), collection, section, item))
            return;
        started = collection->scrollToItemAtIndexPath(indexPath, scrollPosition, true);
    });
    // The wait gives the animated scroll time to move. It comes after the closure has returned,
    // and a refused scroll costs no delay.
    if (started)
        NSThread::sleepForTimeInterval(kScrollWaitSeconds);
    return started;
}

bool BVCollectionView::selectItemAtIndexPath(NSIndexPath* indexPath, unsigned long)
{
    // No counts are checked here: without a cell on screen there is nothing to tap. True means the
    // tap was sent, not that the selection changed.
    Ref<BVView> cell = wrapperForQuery(cellForItemAtIndexPath(indexPath).get());
    if (!cell)
        return false;
    cell->tap();
    return true;
}

Ref<BVQuery> BVCollectionView::cellForItemAtIndexPath(NSIndexPath* indexPath)
{
    Ref<BVQuery> cellQuery;
    if (!indexPath)
        return nullptr;
    onMainWith<UICollectionView>([&](UICollectionView* collection) {
        // UIKit gives null for an item that is not visible, which leaves cellQuery null.
        if (UICollectionViewCell* cell = collection->cellForItemAtIndexPath(indexPath))
            cellQuery = BVQueryBuilder::sharedBuilder()->buildQueryForView(cell);
    });
    return cellQuery;
}

CGRect BVCollectionView::annotationRectForIndexPath(NSIndexPath* indexPath)
{
    CGRect rect = CGRectZero;
    if (!indexPath)
        return rect;
    onMainWith<UICollectionView>([&](UICollectionView* collection) {
        // Layout attributes exist without a cell, so an item scrolled off screen has a rect too,
        // in the collection view's content coordinates.
        if (Ref<UICollectionViewLayoutAttributes> attributes = collection->layoutAttributesForItemAtIndexPath(indexPath))
            rect = attributes->frame();
    });
    return rect;
}

void BVCollectionView::describe(objc::ClassBuilder<BVCollectionView>& builder)
{
    builder.adopts<BVCollectionAutomation>();
    builder.adopts<BVVirtualizedAnnotationView>();
    builder.classMethod<&BVCollectionView::canWrapViewType>("canWrapViewType:");
}
