#pragma once

#include "PageControlPageViewController.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UIScrollViewDelegate.h"
#include "UIViewController.h"

#include <array>
#include <optional>

// "UIPageControl": five pages side by side in a paging scroll view, and a
// page control that follows the scrolling or, when tapped, scrolls.
class PageControlViewController : public UIViewController, public UIScrollViewDelegate {
    OBJC_CLASS(PageControlViewController, UIViewController)
public:
    static constexpr NSInteger pageCount = 5;

    explicit PageControlViewController(std::string nibName = {});
    ~PageControlViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void loadScrollViewWithPage(NSInteger page);
    void changePage(NSObject* sender);
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(UIScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView* scrollView) override;

    // The page a scroll offset shows; nothing while the width is not positive.
    static std::optional<NSInteger> pageForOffset(CGFloat x, CGFloat width);

    static void describe(objc::ClassBuilder<PageControlViewController>& builder);

protected:
    void dealloc() override;

private:
    Ref<UIScrollView> m_scrollView;
    Ref<UIPageControl> m_pageControl;
    // Empty slots are pages not made yet.
    std::array<Ref<PageControlPageViewController>, pageCount> m_viewControllers;
    bool m_pageControlUsed { false };
};
