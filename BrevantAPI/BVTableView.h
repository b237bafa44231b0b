#pragma once

#include "BVTableAutomation.h"
#include "BVView.h"
#include "BVVirtualizedAnnotationView.h"

class NSIndexPath;
class UITableView;

// Rows are named by index path, since their cells exist only on screen.
// Index paths from outside are checked before the table or its data source
// sees them: a negative or out-of-range one answers NO.
class BVTableView : public BVView, public BVTableAutomation, public BVVirtualizedAnnotationView {
    OBJC_CLASS(BVTableView, BVView)
public:
    // The waits on the calling thread after a started scroll and after a
    // row selection (taken or not).
    static constexpr double kScrollWaitSeconds = 0.35;
    static constexpr double kSelectWaitSeconds = 0.6;

    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UITableView"; }

    Ref<NSObject> indexPathForSelectedRow();

    // Against the table's own counts.
    bool cellExistsAtIndexPath(NSIndexPath* indexPath) override;
    // Against both the data source's counts and the table's cached ones, so
    // a table whose data changed without a reload is never asked past what
    // it knows; a position the table refuses answers NO.
    bool scrollToRowAtIndexPath(NSIndexPath* indexPath, long scrollPosition) override;
    // Selects a row whose cell is on screen in code and tells the delegate
    // `tableView:didSelectRowAtIndexPath:` once; nothing is tapped.
    bool selectRowAtIndexPath(NSIndexPath* indexPath, long scrollPosition) override;
    // Drags the source row's reorder control to the destination.
    bool dragCellAtIndexPath(NSIndexPath* from, NSIndexPath* to, Ref<NSError>* error) override;
    // The frame of the row's cell; zero when the row has none on screen.
    CGRect annotationRectForIndexPath(NSIndexPath* indexPath) override;

    // The query builder's query for the row's cell on screen, or null.
    Ref<BVQuery> cellForRowAtIndexPath(NSIndexPath* indexPath);

    static void describe(objc::ClassBuilder<BVTableView>& builder);
};
