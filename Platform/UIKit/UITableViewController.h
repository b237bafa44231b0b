#pragma once

#include "UITableView.h"
#include "UIViewController.h"

// A controller whose view is its table, with itself as the table's data
// source and delegate; subclasses answer the protocol methods they need.
class UITableViewController : public UIViewController {
    OBJC_CLASS(UITableViewController, UIViewController)
public:
    explicit UITableViewController(UITableViewStyle style = UITableViewStylePlain, std::string nibName = {});

    UITableView* tableView();
    void setTableView(UITableView* tableView);
    bool clearsSelectionOnViewWillAppear() const { return m_clearsSelectionOnViewWillAppear; }
    void setClearsSelectionOnViewWillAppear(bool value) { m_clearsSelectionOnViewWillAppear = value; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    static void describe(objc::ClassBuilder<UITableViewController>& builder);

private:
    UITableViewStyle m_style;
    bool m_clearsSelectionOnViewWillAppear { true };
};
