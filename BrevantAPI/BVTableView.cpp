/*
 * Drives a UITableView by index path. Each operation enters the main thread through onMainWith,
 * checks the path there against the table's current state and only then acts, carrying the outcome
 * back in captured locals. Scrolling and selecting then sleep outside that block, on the calling
 * thread. Cells are obtained from the table itself, so select, drag and the annotation rectangle
 * work only for rows that have a cell at that moment.
 */
#include "BVTableView.h"

#include "BVQueryBuilder.h"
#include "BVIndexPathRange.h"
#include "ClassBuilder.h"
#include "NSError+BVError.h"
#include "NSThread.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UITableView+TactoAdditions.h"
#include "UITableView.h"

OBJC_IMPLEMENT_CLASS(BVTableView)

namespace {

// The order of the tests matters: the row count is asked only for a section known to exist. In a
// table of 2 sections, section 2 fails before numberOfRowsInSection is called. Must run on the
// main thread, as it queries the table.
bool tableHasRow(UITableView* table, NSInteger section, NSInteger row)
{
    return section >= 0 && row >= 0 && section < table->numberOfSections() && row < table->numberOfRowsInSection(section);
}

}

BVTableView* BVView::asTableView()
{
    return objc_cast<BVTableView>(this);
}

bool BVTableView::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UITableView::staticClass());
}

Ref<NSObject> BVTableView::indexPathForSelectedRow()
{
    return valueForProperty("indexPathForSelectedRow");
}

bool BVTableView::cellExistsAtIndexPath(NSIndexPath* indexPath)
{
    NSInteger section = 0, row = 0;
    // Fills section and row on success; a path it rejects ends here without a trip to the main
    // thread.
    if (!BVIndexPathRange::nonNegativeIndexes(indexPath, section, row))
        return false;
    bool exists = false;
    onMainWith<UITableView>([&](UITableView* table) { exists = tableHasRow(table, section, row); });
    return exists;
}

bool BVTableView::scrollToRowAtIndexPath(NSIndexPath* indexPath, long scrollPosition)
{
    NSInteger section = 0, row = 0;
    // Negative indexes stop here, before the app's data source is asked.
    if (!BVIndexPathRange::nonNegativeIndexes(indexPath, section, row))
        return false;
    bool started = false;
    onMainWith<UITableView>([&](UITableView* table) {
        // Holds the table through the calls into the app's data source, which may run code that
        // releases it.
        Ref<UITableView> keep(table);
        // A table without a data source scrolls nowhere.
        Ref<NSObject> dataSource(table->dataSource());
        // The table's cached counts come first, then the data source's own. If the table knows 5
        // rows but the data source now has 3, row 4 passes the first test and fails the second, so
        // no scroll starts.
        if (!dataSource || !tableHasRow(table, section, row)
            || !BVIndexPathRange::dataSourceCounts<&UITableViewDataSource::numberOfSectionsInTableView, &UITableViewDataSource::tableViewNumberOfRowsInSection>(
                dataSource.get(), table, section, row))
            return;
        started = table->scrollToRowAtIndexPath(indexPath, static_cast<UITableViewScrollPosition>(scrollPosition), true);
    });
    // The scroll is animated, so a started one is given time to move; a refused one returns
    // without delay.
    if (started)
        NSThread::sleepForTimeInterval(kScrollWaitSeconds);
    return started;
}

bool BVTableView::selectRowAtIndexPath(NSIndexPath* indexPath, long scrollPosition)
{
    bool selected = false;
    onMainWith<UITableView>([&](UITableView* table) {
        Ref<UITableView> keep(table);
        // Already on the main thread: the cell query runs inline.
        if (!cellForRowAtIndexPath(indexPath))
            return;
        // Nothing is sent to the delegate when the table refuses the selection, for instance over
        // the scroll position.
        if (!table->selectRowAtIndexPath(indexPath, true, static_cast<UITableViewScrollPosition>(scrollPosition)))
            return;
        selected = true;
        // UIKit does not notify the delegate of selections made in code, so the message is sent by
        // hand. It comes after selected is set, and keep holds the table while the delegate's code
        // runs.
        objc::send<&UITableViewDelegate::tableViewDidSelectRowAtIndexPath>(table->delegate(), table, indexPath);
    });
    NSThread::sleepForTimeInterval(kSelectWaitSeconds);
    return selected;
}

Ref<BVQuery> BVTableView::cellForRowAtIndexPath(NSIndexPath* indexPath)
{
    Ref<BVQuery> cellQuery;
    if (!indexPath)
        return nullptr;
    onMainWith<UITableView>([&](UITableView* table) {
        // The table returns null for a row that is not on screen, which leaves cellQuery null.
        if (UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath))
            cellQuery = BVQueryBuilder::sharedBuilder()->buildQueryForView(cell);
    });
    return cellQuery;
}

bool BVTableView::dragCellAtIndexPath(NSIndexPath* from, NSIndexPath* to, Ref<NSError>* error)
{
    bool dragged = false;
    Ref<NSError> failure;
    onMainWith<UITableView>([&](UITableView* table) {
        Ref<UITableView> keep(table);
        // A null path, or one that does not have exactly two indexes, leaves both at -1 and is
        // reported as a section out of range.
        NSInteger section = -1, row = -1;
        if (from && from->length() == 2) {
            section = from->section();
            row = from->row();
        }
        if (section < 0 || section >= table->numberOfSections()) {
            failure = BVErrorWithFailure("Specified fromIndexPath section is out of range in section.");
            return;
        }
        // Reached only with a valid section, which numberOfRowsInSection needs.
        if (row < 0 || row >= table->numberOfRowsInSection(section)) {
            failure = BVErrorWithFailure("Specified fromIndexPath row is out of range.");
            return;
        }
        UITableViewCell* cell = table->cellForRowAtIndexPath(from);
        if (!cell) {
            failure = BVErrorWithFailure("Could not find cell for specified fromIndexPath.");
            return;
        }
        // The drag is asked for a reason only if the caller wants one; the checks above fill
        // failure regardless, as it is a local.
        dragged = TactoAdditions::dragCell(table, cell, to, error ? &failure : nullptr);
    });
    // The caller's error is written only after a failed drag that gave a reason, so on success it
    // keeps whatever it held.
    if (!dragged && error && failure)
        *error = failure;
    return dragged;
}

CGRect BVTableView::annotationRectForIndexPath(NSIndexPath* indexPath)
{
    CGRect rect = CGRectZero;
    if (!indexPath)
        return rect;
    onMainWith<UITableView>([&](UITableView* table) {
        if (UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath))
            rect = cell->frame();
    });
    return rect;
}

void BVTableView::describe(objc::ClassBuilder<BVTableView>& builder)
{
    builder.adopts<BVTableAutomation>();
    builder.adopts<BVVirtualizedAnnotationView>();
    builder.classMethod<&BVTableView::canWrapViewType>("canWrapViewType:");
}
