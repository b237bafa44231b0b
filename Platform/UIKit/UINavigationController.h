#pragma once

#include "UINavigationBar.h"
#include "UIViewController.h"

// A stack of view controllers under a navigation bar; the top one's view
// fills the area below the bar. Push and pop happen at once (no animation),
// with the appearance calls and delegate calls of the platform.
class UINavigationController : public UIViewController {
    OBJC_CLASS(UINavigationController, UIViewController)
public:
    explicit UINavigationController(UIViewController* rootViewController = nullptr);

    Ref<NSArray> viewControllers() const;
    void setViewControllers(const std::vector<Ref<UIViewController>>& controllers, bool animated);
    UIViewController* topViewController() const { return m_stack.empty() ? nullptr : m_stack.back().get(); }
    UIViewController* visibleViewController() const { return topViewController(); }
    void pushViewController(UIViewController* controller, bool animated);
    Ref<UIViewController> popViewControllerAnimated(bool animated);
    Ref<NSArray> popToRootViewControllerAnimated(bool animated);
    Ref<NSArray> popToViewController(UIViewController* controller, bool animated);

    UINavigationBar* navigationBar();
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);
    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    static constexpr CGFloat barHeight = 44;
    static constexpr CGFloat statusBarHeight = 20;
    CGRect contentFrame();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;

    // The bar's delegate question: the controller pops instead of the bar.
    bool navigationBarShouldPopItem(UINavigationBar* bar, UINavigationItem* item);

    static void describe(objc::ClassBuilder<UINavigationController>& builder);

private:
    // Swaps the shown controller for the new top, with appearance calls.
    void show(UIViewController* from, UIViewController* to, bool animated);
    void layoutBar();

    std::vector<Ref<UIViewController>> m_stack;
    Ref<UINavigationBar> m_navigationBar;
    WeakPtr<NSObject> m_delegate;
    bool m_navigationBarHidden { false };
};
