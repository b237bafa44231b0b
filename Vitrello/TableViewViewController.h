/*
 * Declares a table screen that is its own data source and delegate, so the table asks this one
 * object for its rows and reports edits back to it. The model is split in two: a map holds the
 * string lists by key, and a separate vector holds strings in an order of its own. Deletes and
 * moves arrive through the commit and move callbacks.
 */
#pragma once

#include "UIBarButtonItem.h"
#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIViewController.h"

#include <map>
#include <string>
#include <vector>

// "UITableView": five sections of five items, rows deleted and moved while
// editing.
class TableViewViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
    OBJC_CLASS(TableViewViewController, UIViewController)
public:
    explicit TableViewViewController(std::string nibName = {});
    ~TableViewViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    // Each orientation is accepted, upside down included.
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    void setEditing(bool editing, bool animated) override;
    void toggleEditing(NSObject* sender);

    NSInteger numberOfSectionsInTableView(UITableView* tableView) override;
    NSInteger tableViewNumberOfRowsInSection(UITableView* tableView, NSInteger section) override;
    Ref<NSObject> tableViewTitleForHeaderInSection(UITableView* tableView, NSInteger section) override;
    Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView* tableView, NSIndexPath* indexPath) override;
    // Editing and moving are allowed for each row, whatever its section.
    bool tableViewCanEditRowAtIndexPath(UITableView*, NSIndexPath*) override { return true; }
    bool tableViewCanMoveRowAtIndexPath(UITableView*, NSIndexPath*) override { return true; }
    void tableViewCommitEditingStyle(UITableView* tableView, UITableViewCellEditingStyle style, NSIndexPath* indexPath) override;
    void tableViewMoveRowAtIndexPath(UITableView* tableView, NSIndexPath* from, NSIndexPath* to) override;

    static void describe(objc::ClassBuilder<TableViewViewController>& builder);

private:
    // The pointer is not const, so a caller can change a section's list in place.
    std::vector<std::string>* itemsOfSection(NSInteger section);

    Ref<UITableView> m_tableView;
    // The edit button: "Edit", or "Done" while editing.
    Ref<UIBarButtonItem> m_editButtonItem;
    // A std::map iterates in key order, so "B" added before "A" still comes second; any other
    // order has to live outside it.
    std::map<std::string, std::vector<std::string>> m_itemsDictionary;
    std::vector<std::string> m_orderedSections;
};
