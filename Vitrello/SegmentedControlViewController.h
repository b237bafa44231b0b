#pragma once

#include "UIViewController.h"

// "UISegmentedControl": the layout's control, read through the element tree.
class SegmentedControlViewController : public UIViewController {
    OBJC_CLASS(SegmentedControlViewController, UIViewController)
public:
    explicit SegmentedControlViewController(std::string nibName = {});
    void viewDidLoad() override;
    static void describe(objc::ClassBuilder<SegmentedControlViewController>&) { }
};
