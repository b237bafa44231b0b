/*
 * Runs a screen whose view is a table. loadView makes or loads the table and fills in a missing
 * data source and delegate; after that, appearance and editing changes are passed on to the table.
 */
#include "UITableViewController.h"

#include "ClassBuilder.h"
#include "UIScreen.h"

OBJC_IMPLEMENT_CLASS(UITableViewController)

UITableViewController::UITableViewController(UITableViewStyle style, std::string nibName)
    : UIViewController(std::move(nibName))
    , m_style(style)
{
}

// Null when the controller's view is not a table, so callers check the result.
UITableView* UITableViewController::tableView()
{
    return objc_cast<UITableView>(view());
}

void UITableViewController::setTableView(UITableView* tableView)
{
    // Leaves the new table's data source and delegate as they are; only loadView fills those in.
    setView(tableView);
}

void UITableViewController::loadView()
{
    if (!nibName().empty()) {
        UIViewController::loadView();
    } else {
        auto table = make<UITableView>(UIScreen::mainScreen()->bounds(), m_style);
        setView(table.get());
    }
    // A table from a layout that names no data source gets this controller.
    if (auto* table = objc_cast<UITableView>(isViewLoaded() ? view() : nullptr)) {
        // The two are checked separately, so a layout that names just one keeps it and gets this
        // controller for the other.
        if (!table->dataSource())
            table->setDataSource(this);
        if (!table->delegate())
            table->setDelegate(this);
    }
}

void UITableViewController::viewWillAppear(bool animated)
{
    UITableView* table = tableView();
    if (!table)
        return;
    if (m_clearsSelectionOnViewWillAppear) {
        // With no row selected the index path is null and nothing is deselected.
        if (Ref<NSIndexPath> selected = table->indexPathForSelectedRow())
            table->deselectRowAtIndexPath(selected.get(), animated);
    }
}

void UITableViewController::setEditing(bool editing, bool animated)
{
    // The controller's own state is updated first, then the table follows with the same animation
    // flag.
    UIViewController::setEditing(editing, animated);
    if (UITableView* table = tableView())
        table->setEditing(editing, animated);
}

void UITableViewController::describe(objc::ClassBuilder<UITableViewController>& b)
{
    b.property<&UITableViewController::tableView, &UITableViewController::setTableView>("tableView");
    b.property<&UITableViewController::clearsSelectionOnViewWillAppear, &UITableViewController::setClearsSelectionOnViewWillAppear>("clearsSelectionOnViewWillAppear");
}
