/*
 * Declares a controller that holds one scroll view between the loading and unloading of its view,
 * and takes an optional nib name when it is made.
 */
#pragma once

#include "UIScrollView.h"
#include "UIViewController.h"

// "UIScrollView": a scroll area larger than the screen.
class ScrollViewViewController : public UIViewController {
    OBJC_CLASS(ScrollViewViewController, UIViewController)
public:
    explicit ScrollViewViewController(std::string nibName = {});
    ~ScrollViewViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;

    static void describe(objc::ClassBuilder<ScrollViewViewController>& builder);

private:
    Ref<UIScrollView> m_scrollView;
};
