#pragma once

#include "UIViewController.h"

// "UISwitch": the layout's switches, read through the element tree.
class SwitchesViewController : public UIViewController {
    OBJC_CLASS(SwitchesViewController, UIViewController)
public:
    explicit SwitchesViewController(std::string nibName = {});
    void viewDidLoad() override;
    static void describe(objc::ClassBuilder<SwitchesViewController>&) { }
};
