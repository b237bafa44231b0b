/*
 * Runs an alert from show to dismissal. show builds a window and one action view per title,
 * buttonTapped reports the tap, and dismissWithClickedButtonIndex takes the window down and hands
 * key status back. m_window doubles as the mark of being shown: it is set in show and moved out on
 * dismissal, and both check it first. The titles are the lasting list of buttons, while the views
 * are rebuilt from them on every show. Delegate messages go through tell, which skips those the
 * delegate does not implement.
 */
#include "UIAlertView.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIAlertControllerActionView.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIScreen.h"
#include "UIWindow.h"

OBJC_IMPLEMENT_CLASS(UIAlertView)

void UIAlertView::setCancelButtonIndex(NSInteger index)
{
    m_cancelButtonIndex = index;
}

void UIAlertView::setTitle(const std::string& title)
{
    m_title = title;
}

void UIAlertView::setMessage(const std::string& message)
{
    m_message = message;
}

void UIAlertView::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

namespace {

constexpr CGFloat alertWidth = 270;
constexpr CGFloat textHeight = 90;
constexpr CGFloat buttonHeight = 44;

}

UIAlertView::UIAlertView() = default;

UIAlertView::UIAlertView(std::string title, std::string message, NSObject* delegate, std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_delegate(delegate)
{
    // An empty title means no cancel button and leaves the index at -1. With a cancel title and
    // two others, the indices are 0 for cancel, then 1 and 2.
    if (!cancelButtonTitle.empty())
        m_cancelButtonIndex = addButtonWithTitle(cancelButtonTitle);
    for (auto& other : otherButtonTitles)
        addButtonWithTitle(other);
}

UIAlertView::~UIAlertView()
{
    if (m_window)
        m_window->setHidden(true);
}

void UIAlertView::setDelegate(NSObject* delegate)
{
    // Sent as a message so that an override of the selector takes part; setDelegateImpl does the
    // storing.
    msgSend(this, "setDelegate:"_sel, delegate);
}

NSInteger UIAlertView::addButtonWithTitle(const std::string& title)
{
    m_buttonTitles.push_back(title);
    return static_cast<NSInteger>(m_buttonTitles.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(NSInteger index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[static_cast<size_t>(index)] : std::string();
}

NSInteger UIAlertView::firstOtherButtonIndex() const
{
    // With cancel at 0 and three buttons this gives 1; without a cancel button it gives 0. If
    // cancel is the only button, or there are none, the result is -1.
    for (NSInteger index = 0; index < numberOfButtons(); ++index) {
        if (index != m_cancelButtonIndex)
            return index;
    }
    return -1;
}

std::vector<UIAlertControllerActionView*> UIAlertView::buttonViews() const
{
    std::vector<UIAlertControllerActionView*> views;
    for (auto& button : m_buttons)
        views.push_back(button.get());
    return views;
}

void UIAlertView::tell(const char* selector, NSInteger index)
{
    // The strong reference keeps the delegate alive through the call, even if its own code lets go
    // of it.
    Ref<NSObject> delegate = m_delegate.lock();
    SEL sel = sel_registerName(selector);
    if (!delegate || !delegate->respondsToSelector(sel))
        return;
    if (index < 0)
        msgSend(delegate.get(), sel, static_cast<NSObject*>(this));
    else
        msgSend(delegate.get(), sel, static_cast<NSObject*>(this), static_cast<long>(index));
}

void UIAlertView::show()
{
    if (m_window)
        return;
    KeepAlive keep(this);
    // Sent before the views are built, so a button the delegate adds here still gets one.
    tell("willPresentAlertView:");
    CGRect screen = UIScreen::mainScreen()->bounds();
    m_window = make<UIWindow>(screen);
    m_window->setWindowLevel(UIWindowLevelAlert);
    m_window->setBackgroundColor(UIColor::colorWithWhite(0, 0.4).get());
    // Read before makeKeyAndVisible below, so that dismissal can give key status back to this
    // window.
    m_previousKeyWindow = UIApplication::sharedApplication()->keyWindow();

    // Views from an earlier show are dropped, as titles may have been added since.
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    for (NSInteger index = 0; index < numberOfButtons(); ++index) {
        auto button = make<UIAlertControllerActionView>(this, index, m_buttonTitles[static_cast<size_t>(index)]);
        m_buttons.push_back(button);
        addSubview(button.get());
    }
    // Two buttons share one row, giving a height of 90 + 44 = 134; three are stacked, giving 90 +
    // 3 * 44 = 222. layoutSubviews must follow the same rule.
    NSInteger rows = numberOfButtons() == 2 ? 1 : numberOfButtons();
    CGFloat height = textHeight + buttonHeight * static_cast<CGFloat>(rows);
    setFrame(CGRectMake((screen.size.width - alertWidth) / 2, (screen.size.height - height) / 2, alertWidth, height));
    setBackgroundColor(UIColor::colorWithWhite(0.97, 1).get());
    m_window->addSubview(this);
    setNeedsLayout();
    layoutIfNeeded();
    m_window->makeKeyAndVisible();
    tell("didPresentAlertView:");
}

void UIAlertView::layoutSubviews()
{
    CGRect bounds = this->bounds();
    if (m_buttons.size() == 2) {
        // Cancel on the left, as the platform lays out two buttons.
        CGFloat half = bounds.size.width / 2;
        // At a width of 270 each button gets 135. The side goes by index, so button 0 is on the
        // left whether or not it is the cancel button.
        for (auto& button : m_buttons)
            button->setFrame(CGRectMake(button->index() == 0 ? 0 : half, textHeight, half, buttonHeight));
        return;
    }
    CGFloat y = textHeight;
    for (auto& button : m_buttons) {
        button->setFrame(CGRectMake(0, y, bounds.size.width, buttonHeight));
        y += buttonHeight;
    }
}

void UIAlertView::buttonTapped(NSInteger index)
{
    // The delegate may release the alert in its click callback, and the dismissal still has to
    // run.
    KeepAlive keep(this);
    tell("alertView:clickedButtonAtIndex:", index);
    dismissWithClickedButtonIndex(index, true);
}

void UIAlertView::dismissWithClickedButtonIndex(NSInteger index, bool)
{
    // Also covers a delegate that dismissed the alert itself in the click callback: the dismissal
    // after it ends here.
    if (!m_window)
        return;
    KeepAlive keep(this);
    tell("alertView:willDismissWithButtonIndex:", index);
    // From here on isVisible is false, while the local reference keeps the window alive until it
    // has been taken down.
    Ref<UIWindow> window = std::move(m_window);
    removeFromSuperview();
    window->resignKeyWindow();
    window->setHidden(true);
    // The earlier window may have gone or been hidden in the meantime; then key status is not
    // handed back.
    if (Ref<UIWindow> previous = m_previousKeyWindow.lock(); previous && !previous->isHidden())
        previous->makeKeyWindow();
    tell("alertView:didDismissWithButtonIndex:", index);
}

namespace {

Ref<NSObject> buttonTitleOf(NSObject* self, SEL, long index) { return NSString::create(static_cast<UIAlertView*>(self)->buttonTitleAtIndex(index)); }
void dismissOf(NSObject* self, SEL, long index, bool animated) { static_cast<UIAlertView*>(self)->dismissWithClickedButtonIndex(index, animated); }
// A null title adds a button with an empty title.
long addButtonOf(NSObject* self, SEL, NSObject* title) { return static_cast<UIAlertView*>(self)->addButtonWithTitle(title ? title->description() : std::string()); }

}

void UIAlertView::describe(objc::ClassBuilder<UIAlertView>& b)
{
    b.property<&UIAlertView::title, &UIAlertView::setTitle>("title");
    b.property<&UIAlertView::message, &UIAlertView::setMessage>("message");
    // Registers setDelegateImpl, since setDelegate sends this very selector and would call itself
    // without end.
    b.property<&UIAlertView::delegate, &UIAlertView::setDelegateImpl>("delegate", { .weak = true });
    b.property<&UIAlertView::cancelButtonIndex, &UIAlertView::setCancelButtonIndex>("cancelButtonIndex");
    b.getter<&UIAlertView::numberOfButtons>("numberOfButtons");
    b.getter<&UIAlertView::firstOtherButtonIndex>("firstOtherButtonIndex");
    b.property<&UIAlertView::isVisible>("visible", { .getter = "isVisible" });
    b.method<&UIAlertView::show>("show");
    b.method("buttonTitleAtIndex:", objc::imp(&buttonTitleOf));
    b.method("dismissWithClickedButtonIndex:animated:", objc::imp(&dismissOf));
    b.method("addButtonWithTitle:", objc::imp(&addButtonOf));
}
