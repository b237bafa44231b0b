/*
 * Sets out the calls a table makes on its delegate as virtual methods, each with a body that
 * serves as the answer when a subclass does not override it. The Methods list then ties each
 * virtual to its Objective-C selector by member pointer. A method added here therefore needs both
 * parts, the virtual with a harmless default and an entry in the list with the exact selector
 * spelling. Sections are passed as plain numbers, rows as index paths.
 */
#pragma once

#include "NSIndexPath.h"
#include "ProtocolTable.h"
#include "UIScrollViewDelegate.h"
#include "UITableViewCell.h"

class UITableView;

// A table's geometry, selection and editing choices; every method optional.
// Object answers are taken as any object, as the data source's are.
struct UITableViewDelegate : UIScrollViewDelegate {
    OBJC_PROTOCOL(UITableViewDelegate)

    virtual CGFloat tableViewHeightForRowAtIndexPath(UITableView*, NSIndexPath*) { return 44; }
    // A height of 0 leaves no room for a header, so by default a section's rows begin right at the
    // section's top.
    virtual CGFloat tableViewHeightForHeaderInSection(UITableView*, NSInteger) { return 0; }
    virtual CGFloat tableViewHeightForFooterInSection(UITableView*, NSInteger) { return 0; }
    virtual Ref<NSObject> tableViewViewForHeaderInSection(UITableView*, NSInteger) { return nullptr; }
    virtual Ref<NSObject> tableViewViewForFooterInSection(UITableView*, NSInteger) { return nullptr; }
    virtual void tableViewWillDisplayCell(UITableView*, UITableViewCell*, NSIndexPath*) { }
    // Without an override every row, whatever its index path, answers with the delete style.
    virtual UITableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(UITableView*, NSIndexPath*) { return UITableViewCellEditingStyleDelete; }
    virtual bool tableViewShouldHighlightRowAtIndexPath(UITableView*, NSIndexPath*) { return true; }
    // The default hands back the path it was given, which leaves the selection as proposed. The
    // answer is typed as a plain object, so the caller has to check its class before using it as
    // an index path.
    virtual Ref<NSObject> tableViewWillSelectRowAtIndexPath(UITableView*, NSIndexPath* indexPath) { return Ref<NSObject>(indexPath); }
    virtual void tableViewWillDeselectRowAtIndexPath(UITableView*, NSIndexPath*) { }
    virtual void tableViewDidDeselectRowAtIndexPath(UITableView*, NSIndexPath*) { }
    virtual void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath*) { }
    // The first path, left unnamed, is the row being moved. The default accepts the proposed place
    // unchanged by returning the second one.
    virtual Ref<NSObject> tableViewTargetIndexPathForMove(UITableView*, NSIndexPath*, NSIndexPath* proposed) { return Ref<NSObject>(proposed); }

    using Self = UITableViewDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::tableViewHeightForRowAtIndexPath, "tableView:heightForRowAtIndexPath:">,
        objc::Optional<&Self::tableViewHeightForHeaderInSection, "tableView:heightForHeaderInSection:">,
        objc::Optional<&Self::tableViewHeightForFooterInSection, "tableView:heightForFooterInSection:">,
        objc::Optional<&Self::tableViewViewForHeaderInSection, "tableView:viewForHeaderInSection:">,
        objc::Optional<&Self::tableViewViewForFooterInSection, "tableView:viewForFooterInSection:">,
        objc::Optional<&Self::tableViewWillDisplayCell, "tableView:willDisplayCell:forRowAtIndexPath:">,
        objc::Optional<&Self::tableViewEditingStyleForRowAtIndexPath, "tableView:editingStyleForRowAtIndexPath:">,
        objc::Optional<&Self::tableViewShouldHighlightRowAtIndexPath, "tableView:shouldHighlightRowAtIndexPath:">,
        objc::Optional<&Self::tableViewWillSelectRowAtIndexPath, "tableView:willSelectRowAtIndexPath:">,
        objc::Optional<&Self::tableViewWillDeselectRowAtIndexPath, "tableView:willDeselectRowAtIndexPath:">,
        objc::Optional<&Self::tableViewDidDeselectRowAtIndexPath, "tableView:didDeselectRowAtIndexPath:">,
        objc::Optional<&Self::tableViewDidSelectRowAtIndexPath, "tableView:didSelectRowAtIndexPath:">,
        objc::Optional<&Self::tableViewTargetIndexPathForMove, "tableView:targetIndexPathForMoveFromRowAtIndexPath:toProposedIndexPath:">>;
};
