/*
 * Declares the toolbar screen: one action receives the tapped item, and one label, held while the
 * view is loaded, shows the result.
 */
#pragma once

#include "UILabel.h"
#include "UIViewController.h"

// "UIToolbar": the tapped item's title shows in the label.
class ToolBarViewController : public UIViewController {
    OBJC_CLASS(ToolBarViewController, UIViewController)
public:
    explicit ToolBarViewController(std::string nibName = {});
    ~ToolBarViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void barButtonClicked(NSObject* sender);

    static void describe(objc::ClassBuilder<ToolBarViewController>& builder);

private:
    Ref<UILabel> m_label;
};
