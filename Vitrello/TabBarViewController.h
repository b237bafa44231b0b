#pragma once

#include "UILabel.h"
#include "UIViewController.h"

// "UITabBar": the selected item's name, by its tag, shows in the label.
class TabBarViewController : public UIViewController {
    OBJC_CLASS(TabBarViewController, UIViewController)
public:
    explicit TabBarViewController(std::string nibName = {});
    ~TabBarViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void didSelectItem(NSObject* tabBar, NSObject* item);

    static void describe(objc::ClassBuilder<TabBarViewController>& builder);

private:
    Ref<UILabel> m_label;
};
