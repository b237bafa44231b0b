#pragma once

#include "UIBarButtonItem.h"
#include "UITableView.h"
#include "UIViewController.h"

#include <map>
#include <string>
#include <vector>

// "UITableView": five sections of five items, rows deleted and moved while
// editing.
class TableViewViewController : public UIViewController {
    OBJC_CLASS(TableViewViewController, UIViewController)
public:
    explicit TableViewViewController(std::string nibName = {});
    ~TableViewViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    void setEditing(bool editing, bool animated) override;
    void toggleEditing(NSObject* sender);

    NSInteger numberOfSections(NSObject* tableView);
    NSInteger numberOfRows(NSObject* tableView, NSInteger section);
    Ref<NSObject> titleForHeader(NSObject* tableView, NSInteger section);
    Ref<NSObject> cellForRow(NSObject* tableView, NSObject* indexPath);
    bool canEditRow(NSObject* tableView, NSObject* indexPath);
    bool canMoveRow(NSObject* tableView, NSObject* indexPath);
    void commitEditingStyle(NSObject* tableView, NSInteger style, NSObject* indexPath);
    void moveRow(NSObject* tableView, NSObject* from, NSObject* to);

    static void describe(objc::ClassBuilder<TableViewViewController>& builder);

private:
    std::vector<std::string>* itemsOfSection(NSInteger section);

    Ref<UITableView> m_tableView;
    // The edit button: "Edit", or "Done" while editing.
    Ref<UIBarButtonItem> m_editButtonItem;
    std::map<std::string, std::vector<std::string>> m_itemsDictionary;
    std::vector<std::string> m_orderedSections;
};
