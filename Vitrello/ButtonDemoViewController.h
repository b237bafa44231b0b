#pragma once

#include "UILabel.h"
#include "UIViewController.h"

// "UIButton": a tap on any button names it in the label.
class ButtonDemoViewController : public UIViewController {
    OBJC_CLASS(ButtonDemoViewController, UIViewController)
public:
    explicit ButtonDemoViewController(std::string nibName = {});
    ~ButtonDemoViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void buttonTapped(NSObject* sender);

    // The name of a button type; types outside the known six get their number.
    static std::string buttonTypeName(long type);

    static void describe(objc::ClassBuilder<ButtonDemoViewController>& builder);

private:
    Ref<UILabel> m_lblButtonTapped;
};
