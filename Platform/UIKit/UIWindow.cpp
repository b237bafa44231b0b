/*
 * Connects a window to the shared application, to its root view controller and to touch delivery.
 * Construction registers the window while it is hidden; key status is not stored here but read
 * from and set on the application. An event goes out as a runtime message, comes back in
 * sendEventImpl, and from there its touches pass to the shared delivery object.
 */
#include "UIWindow.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIApplication.h"
#include "UIEvent.h"
#include "UIScreen.h"
#include "UITouchDelivery.h"
#include "UIViewController.h"

OBJC_IMPLEMENT_CLASS(UIWindow)

void UIWindow::setWindowLevel(UIWindowLevel level)
{
    m_windowLevel = level;
}

UIWindow::UIWindow(CGRect frame)
    : UIView(frame)
{
    setHidden(true);
    UIApplication::sharedApplication()->registerWindow(this);
}

UIWindow::~UIWindow() = default;

bool UIWindow::isKeyWindow() const
{
    return UIApplication::sharedApplication()->keyWindow() == this;
}

void UIWindow::makeKeyWindow()
{
    UIApplication::sharedApplication()->setKeyWindow(this);
}

void UIWindow::makeKeyAndVisible()
{
    setHidden(false);
    makeKeyWindow();
    layoutIfNeeded();
}

void UIWindow::resignKeyWindow()
{
    // A window that is not key leaves the current key window alone.
    if (isKeyWindow())
        UIApplication::sharedApplication()->setKeyWindow(nullptr);
}

UIScreen* UIWindow::screen() const
{
    return UIScreen::mainScreen();
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    // Setting the same controller again stops here, so its view is not taken out and put back with
    // a second round of appearance calls.
    if (m_rootViewController == controller)
        return;
    // A controller whose view was not loaded has nothing in the window to remove.
    if (m_rootViewController && m_rootViewController->isViewLoaded())
        m_rootViewController->view()->removeFromSuperview();
    m_rootViewController = controller;
    if (!controller)
        return;
    UIView* view = controller->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The two appearance calls bracket the insertion: begin while the view is still outside the
    // window, end once it is in.
    controller->beginAppearance(true);
    addSubview(view);
    controller->endAppearance();
}

void UIWindow::sendEvent(UIEvent* event)
{
    msgSend(this, "sendEvent:"_sel, event);
}

void UIWindow::sendEventImpl(UIEvent* event)
{
    if (!event || event->type() != UIEventTypeTouches)
        return;
    // Pending layout first, so touches are hit-tested against laid-out views.
    layoutIfNeeded();
    UITouchDelivery::shared().deliver(event, this);
}

UIResponder* UIWindow::nextResponder() const
{
    return UIApplication::sharedApplication();
}

void UIWindow::describe(objc::ClassBuilder<UIWindow>& b)
{
    b.property<&UIWindow::windowLevel, &UIWindow::setWindowLevel>("windowLevel");
    b.getter<&UIWindow::isKeyWindow>("isKeyWindow");
    b.method<&UIWindow::makeKeyWindow>("makeKeyWindow");
    b.method<&UIWindow::makeKeyAndVisible>("makeKeyAndVisible");
    // Bound to the Impl method, because sendEvent itself sends this selector and would call itself
    // without end.
    b.method<&UIWindow::sendEventImpl>("sendEvent:");
    b.property<&UIWindow::rootViewController, &UIWindow::setRootViewController>("rootViewController");
    b.getter<&UIWindow::screen>("screen");
}
