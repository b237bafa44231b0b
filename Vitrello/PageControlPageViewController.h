/*
 * Declares a page controller that knows its own number and nothing of the screen that holds it.
 */
#pragma once

#include "UILabel.h"
#include "UIViewController.h"

// One page of the page-control screen, naming its number.
class PageControlPageViewController : public UIViewController {
    OBJC_CLASS(PageControlPageViewController, UIViewController)
public:
    explicit PageControlPageViewController(NSUInteger page = 0);
    ~PageControlPageViewController() override;

    NSUInteger page() const { return m_page; }
    void viewDidLoad() override;
    void viewDidUnload() override;

    static void describe(objc::ClassBuilder<PageControlPageViewController>& builder);

private:
    Ref<UILabel> m_pageLabel;
    // Set only by the constructor and counted from zero, like the slots of the screen's page
    // array.
    NSUInteger m_page;
};
