#pragma once

#include "UITableViewController.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"

#include <string>
#include <utility>
#include <vector>

// The menu: one row per control, each opening its screen.
class RootViewController : public UITableViewController, public UITableViewDataSource, public UITableViewDelegate {
    OBJC_CLASS(RootViewController, UITableViewController)
public:
    RootViewController();
    ~RootViewController() override;

    // Entry names and the screen class each opens, in display order.
    static const std::vector<std::pair<std::string, std::string>>& menu();
    static constexpr const char* aboutVersion = "2.3.1.2";

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation) override { return true; }
    void showAbout(NSObject* sender);

    NSInteger tableViewNumberOfRowsInSection(UITableView* tableView, NSInteger section) override;
    Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView* tableView, NSIndexPath* indexPath) override;
    void tableViewDidSelectRowAtIndexPath(UITableView* tableView, NSIndexPath* indexPath) override;

    // The layout resource name for a screen class on the current device.
    static std::string nibNameForClass(const std::string& className);

    static void describe(objc::ClassBuilder<RootViewController>& builder);

private:
    std::vector<std::string> m_menuItems;
    std::vector<std::pair<std::string, std::string>> m_menuItemControllers;
};
