#pragma once

#include "NSIndexPath.h"
#include "ProtocolTable.h"
#include "UITableViewCell.h"

class UITableView;

// A table's rows and their editing. Object answers are taken as any object
// (a cell that is not a UITableViewCell gives an empty row, a title that is
// not a string no title), so a faulty data source is never thrown over.
struct UITableViewDataSource {
    OBJC_PROTOCOL(UITableViewDataSource)
    virtual ~UITableViewDataSource() = default;

    virtual NSInteger tableViewNumberOfRowsInSection(UITableView* tableView, NSInteger section) = 0;
    virtual Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView* tableView, NSIndexPath* indexPath) = 0;
    virtual NSInteger numberOfSectionsInTableView(UITableView*) { return 1; }
    virtual Ref<NSObject> tableViewTitleForHeaderInSection(UITableView*, NSInteger) { return nullptr; }
    virtual Ref<NSObject> tableViewTitleForFooterInSection(UITableView*, NSInteger) { return nullptr; }
    virtual bool tableViewCanEditRowAtIndexPath(UITableView*, NSIndexPath*) { return true; }
    virtual bool tableViewCanMoveRowAtIndexPath(UITableView*, NSIndexPath*) { return true; }
    virtual void tableViewCommitEditingStyle(UITableView*, UITableViewCellEditingStyle, NSIndexPath*) { }
    virtual void tableViewMoveRowAtIndexPath(UITableView*, NSIndexPath*, NSIndexPath*) { }

    using Self = UITableViewDataSource;
    using Methods = objc::ProtocolMethods<
        objc::Required<&Self::tableViewNumberOfRowsInSection, "tableView:numberOfRowsInSection:">,
        objc::Required<&Self::tableViewCellForRowAtIndexPath, "tableView:cellForRowAtIndexPath:">,
        objc::Optional<&Self::numberOfSectionsInTableView, "numberOfSectionsInTableView:">,
        objc::Optional<&Self::tableViewTitleForHeaderInSection, "tableView:titleForHeaderInSection:">,
        objc::Optional<&Self::tableViewTitleForFooterInSection, "tableView:titleForFooterInSection:">,
        objc::Optional<&Self::tableViewCanEditRowAtIndexPath, "tableView:canEditRowAtIndexPath:">,
        objc::Optional<&Self::tableViewCanMoveRowAtIndexPath, "tableView:canMoveRowAtIndexPath:">,
        objc::Optional<&Self::tableViewCommitEditingStyle, "tableView:commitEditingStyle:forRowAtIndexPath:">,
        objc::Optional<&Self::tableViewMoveRowAtIndexPath, "tableView:moveRowAtIndexPath:toIndexPath:">>;
};
