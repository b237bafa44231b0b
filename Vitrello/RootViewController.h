#pragma once

#include "UITableViewController.h"

#include <string>
#include <utility>
#include <vector>

// The menu: one row per control, each opening its screen.
class RootViewController : public UITableViewController {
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

    NSInteger numberOfRows(NSObject* tableView, NSInteger section);
    Ref<NSObject> cellForRow(NSObject* tableView, NSObject* indexPath);
    void didSelectRow(NSObject* tableView, NSObject* indexPath);

    // The layout resource name for a screen class on the current device.
    static std::string nibNameForClass(const std::string& className);

    static void describe(objc::ClassBuilder<RootViewController>& builder);

private:
    std::vector<std::string> m_menuItems;
    std::vector<std::pair<std::string, std::string>> m_menuItemControllers;
};
