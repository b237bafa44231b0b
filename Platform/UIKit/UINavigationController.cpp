/*
 * Keeps m_stack, the bar's items and the view on screen in step. Push, pop and
 * setViewControllers() change the stack first, then the bar's items, and then call show(), which
 * swaps the views and makes the appearance and delegate calls. Before the view is loaded only the
 * stack and the bar change, and loadView() later places whichever controller is on top. A tap on
 * the back button comes in through navigationBarShouldPopItem(), which pops here and refuses the
 * bar's own pop.
 */
#include "UINavigationController.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIScreen.h"

OBJC_IMPLEMENT_CLASS(UINavigationController)

void UINavigationController::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

UINavigationController::UINavigationController(UIViewController* rootViewController)
{
    if (rootViewController)
        pushViewController(rootViewController, false);
}

Ref<NSArray> UINavigationController::viewControllers() const
{
    return make<NSArray>(std::vector<Ref<NSObject>>(m_stack.begin(), m_stack.end()));
}

UINavigationBar* UINavigationController::navigationBar()
{
    // Made on first use, because a push can come before loadView(), even from the constructor, and
    // needs a bar to take its item.
    if (!m_navigationBar) {
        m_navigationBar = make<UINavigationBar>(CGRectMake(0, statusBarHeight, UIScreen::mainScreen()->bounds().size.width, barHeight));
        m_navigationBar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
        m_navigationBar->setDelegate(this);
    }
    return m_navigationBar.get();
}

CGRect UINavigationController::contentFrame()
{
    CGRect bounds = view()->bounds();
    // The content starts below both bars: bounds of 320 by 480 give y = 64 and height 416. With
    // the bar hidden it takes the full 480, from y = 0.
    CGFloat top = m_navigationBarHidden ? 0 : statusBarHeight + barHeight;
    return { { bounds.origin.x, bounds.origin.y + top }, { bounds.size.width, std::max<CGFloat>(0, bounds.size.height - top) } };
}

void UINavigationController::loadView()
{
    auto container = make<UIView>(UIScreen::mainScreen()->bounds());
    // Must come before layoutBar() and contentFrame(), which both read view().
    setView(container.get());
    navigationBar()->setHidden(m_navigationBarHidden);
    container->addSubview(navigationBar());
    layoutBar();
    if (UIViewController* top = topViewController()) {
        top->view()->setFrame(contentFrame());
        top->view()->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        // Goes below the bar, which was added first, so the bar stays in front of the content.
        container->insertSubviewBelowSubview(top->view(), navigationBar());
    }
}

void UINavigationController::layoutBar()
{
    CGRect bounds = view()->bounds();
    navigationBar()->setFrame(CGRectMake(bounds.origin.x, bounds.origin.y + statusBarHeight, bounds.size.width, barHeight));
}

void UINavigationController::show(UIViewController* from, UIViewController* to, bool animated)
{
    // Nothing to swap before the view is loaded, or when the top stays the same, as when
    // setViewControllers() changes only the controllers beneath it.
    if (!isViewLoaded() || from == to)
        return;
    // The delegate and appearance calls below can run code that changes the stack, so both
    // controllers are held until the end.
    Ref<UIViewController> keepFrom(from);
    Ref<UIViewController> keepTo(to);
    // Read once, so each beginAppearance() below gets its endAppearance() even if visibility
    // changes in between.
    bool onScreen = isVisible();
    // Asks for the view up front, so that it exists before the delegate hears of the controller.
    if (to)
        to->view();
    Ref<NSObject> delegate = m_delegate.lock();
    if (to && delegate && delegate->respondsToSelector("navigationController:willShowViewController:animated:"_sel))
        msgSend(delegate.get(), "navigationController:willShowViewController:animated:"_sel, static_cast<NSObject*>(this), static_cast<NSObject*>(to), animated);
    if (from && onScreen)
        from->beginAppearance(false, animated);
    if (to && onScreen)
        to->beginAppearance(true, animated);
    // The check avoids loading a view just to remove it.
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    // With no new top, after setViewControllers() with an empty list, the old view just leaves and
    // the delegate hears nothing.
    if (to) {
        UIView* content = to->view();
        content->setFrame(contentFrame());
        content->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        view()->insertSubviewBelowSubview(content, navigationBar());
    }
    if (from && onScreen)
        from->endAppearance();
    if (to && onScreen)
        to->endAppearance();
    if (to && delegate && delegate->respondsToSelector("navigationController:didShowViewController:animated:"_sel))
        msgSend(delegate.get(), "navigationController:didShowViewController:animated:"_sel, static_cast<NSObject*>(this), static_cast<NSObject*>(to), animated);
}

void UINavigationController::pushViewController(UIViewController* controller, bool animated)
{
    // A controller may be on the stack only once, since popToViewController() finds its target by
    // pointer. Null and repeated pushes are ignored.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    Ref<UIViewController> keep(controller);
    // Taken before the push, after which topViewController() answers the new controller.
    Ref<UIViewController> previous(topViewController());
    addChildViewController(controller);
    m_stack.push_back(keep);
    navigationBar()->pushNavigationItem(controller->navigationItem(), animated);
    show(previous.get(), controller, animated);
}

Ref<UIViewController> UINavigationController::popViewControllerAnimated(bool animated)
{
    // The root stays: with fewer than two controllers nothing is popped and the result is null.
    if (m_stack.size() < 2)
        return nullptr;
    // This reference keeps the controller alive once the stack drops it, through show() and on to
    // the caller.
    Ref<UIViewController> popped = m_stack.back();
    m_stack.pop_back();
    // Pops the bar only if it still shows this controller's item; otherwise an item belonging to a
    // remaining controller would be lost.
    if (navigationBar()->topItem() == popped->navigationItem())
        navigationBar()->popNavigationItemAnimated(animated);
    // The stack is already shorter, so topViewController() is the controller being revealed. The
    // popped one leaves its parent only after its disappearance calls.
    show(popped.get(), topViewController(), animated);
    popped->removeFromParentViewController();
    return popped;
}

Ref<NSArray> UINavigationController::popToViewController(UIViewController* controller, bool animated)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    // A controller that is not on the stack, or is already on top, leaves everything as it is and
    // gives an empty array.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return make<NSArray>();
    // Bottom to top, without the target: popping A, B, C, D to B gives C, D and leaves A, B. Only
    // D and B go through show(); C, which was covered, is just detached from its parent.
    std::vector<Ref<UIViewController>> popped(it + 1, m_stack.end());
    Ref<UIViewController> from = m_stack.back();
    m_stack.erase(it + 1, m_stack.end());
    // The bar gets the whole remaining list in one step, which keeps its items in the order of the
    // stack.
    std::vector<Ref<UINavigationItem>> items;
    for (auto& remaining : m_stack)
        items.emplace_back(remaining->navigationItem());
    navigationBar()->setItems(items, animated);
    show(from.get(), controller, animated);
    for (auto& each : popped)
        each->removeFromParentViewController();
    return make<NSArray>(std::vector<Ref<NSObject>>(popped.begin(), popped.end()));
}

Ref<NSArray> UINavigationController::popToRootViewControllerAnimated(bool animated)
{
    // The empty check guards front(), which is undefined on an empty vector.
    return m_stack.empty() ? make<NSArray>() : popToViewController(m_stack.front().get(), animated);
}

void UINavigationController::setViewControllers(const std::vector<Ref<UIViewController>>& controllers, bool animated)
{
    // Keeps the old top alive for show(), since clearing the stack may drop its last other
    // reference.
    Ref<UIViewController> from(topViewController());
    for (auto& old : m_stack) {
        // Only controllers missing from the new list lose their parent; those that stay are added
        // again below.
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            old->removeFromParentViewController();
    }
    m_stack.clear();
    std::vector<Ref<UINavigationItem>> items;
    for (auto& controller : controllers) {
        // Skips nulls and repeats, keeping the first occurrence: A, null, B, A becomes A, B with B
        // on top.
        if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
            continue;
        addChildViewController(controller.get());
        m_stack.push_back(controller);
        items.emplace_back(controller->navigationItem());
    }
    navigationBar()->setItems(items, animated);
    show(from.get(), topViewController(), animated);
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_navigationBarHidden = hidden;
    navigationBar()->setHidden(hidden);
    // The top view grows or shrinks by the 64 points of the two bars. Before loading there is
    // nothing to refit, as loadView() reads the flag itself.
    if (UIViewController* top = topViewController(); top && isViewLoaded())
        top->view()->setFrame(contentFrame());
}

void UINavigationController::setDelegate(NSObject* delegate)
{
    // Sent as a message so that an override of the setter takes effect. describe() registers
    // setDelegateImpl() for it; registering this method instead would make it call itself.
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UINavigationController::viewWillAppear(bool animated)
{
    // The controller's own appearance is passed on to the top child: the "will" methods begin a
    // transition and the "did" methods end it. Changes of top while on screen are handled by
    // show().
    if (UIViewController* top = topViewController())
        top->beginAppearance(true, animated);
}

void UINavigationController::viewDidAppear(bool)
{
    if (UIViewController* top = topViewController())
        top->endAppearance();
}

void UINavigationController::viewWillDisappear(bool animated)
{
    if (UIViewController* top = topViewController())
        top->beginAppearance(false, animated);
}

void UINavigationController::viewDidDisappear(bool)
{
    if (UIViewController* top = topViewController())
        top->endAppearance();
}

bool UINavigationController::shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation)
{
    UIViewController* top = topViewController();
    // Asked by message, so an override in the top controller's class answers; an empty stack falls
    // back to the base class.
    return top ? msgSend<bool>(top, "shouldAutorotateToInterfaceOrientation:"_sel, static_cast<long>(orientation)) : UIViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

bool UINavigationController::navigationBarShouldPopItem(UINavigationBar*, UINavigationItem* item)
{
    if (topViewController() && topViewController()->navigationItem() == item)
        popViewControllerAnimated(true);
    // The pop above has already updated both the stack and the bar, so answering true would make
    // the bar pop a second item. An item that is not the top one's is refused too.
    return false;
}

namespace {

// These adapters take the receiver and selector that a message call passes first, then forward to
// the C++ methods.
void pushOf(NSObject* self, SEL, NSObject* controller, bool animated) { static_cast<UINavigationController*>(self)->pushViewController(objc_cast<UIViewController>(controller), animated); }
Ref<NSObject> popOf(NSObject* self, SEL, bool animated) { return static_cast<UINavigationController*>(self)->popViewControllerAnimated(animated); }
Ref<NSObject> popToRootOf(NSObject* self, SEL, bool animated) { return static_cast<UINavigationController*>(self)->popToRootViewControllerAnimated(animated); }
bool shouldPopOf(NSObject* self, SEL, NSObject* bar, NSObject* item)
{
    return static_cast<UINavigationController*>(self)->navigationBarShouldPopItem(objc_cast<UINavigationBar>(bar), objc_cast<UINavigationItem>(item));
}

}

void UINavigationController::describe(objc::ClassBuilder<UINavigationController>& b)
{
    b.getter<&UINavigationController::viewControllers>("viewControllers");
    b.getter<&UINavigationController::topViewController>("topViewController");
    b.getter<&UINavigationController::visibleViewController>("visibleViewController");
    b.getter<&UINavigationController::navigationBar>("navigationBar");
    b.getter<&UINavigationController::isNavigationBarHidden>("isNavigationBarHidden");
    b.property<&UINavigationController::delegate, &UINavigationController::setDelegateImpl>("delegate", { .weak = true });
    b.method("pushViewController:animated:", objc::imp(&pushOf));
    b.method("popViewControllerAnimated:", objc::imp(&popOf));
    b.method("popToRootViewControllerAnimated:", objc::imp(&popToRootOf));
    b.method("navigationBar:shouldPopItem:", objc::imp(&shouldPopOf));
    b.adoptsProtocol("UINavigationBarDelegate");
}
