#pragma once

#include "UIView.h"

#include <string>
#include <vector>

class UIWindow;
class UIAlertControllerActionView;

// A modal alert shown in its own window above the app (alert level, made
// key while shown). Its buttons are private "_UIAlertControllerActionView"
// views; a tap on one calls the delegate's `alertView:clickedButtonAtIndex:`
// and dismisses the alert. The cancel button, when given, has index 0.
class UIAlertView : public UIView {
    OBJC_CLASS(UIAlertView, UIView)
public:
    UIAlertView();
    UIAlertView(std::string title, std::string message, NSObject* delegate, std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    ~UIAlertView() override;

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);
    std::string message() const { return m_message; }
    void setMessage(const std::string& message);
    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    NSInteger addButtonWithTitle(const std::string& title);
    NSInteger numberOfButtons() const { return static_cast<NSInteger>(m_buttonTitles.size()); }
    std::string buttonTitleAtIndex(NSInteger index) const;
    NSInteger cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(NSInteger index);
    NSInteger firstOtherButtonIndex() const;
    bool isVisible() const { return m_window.get() != nullptr; }
    UIWindow* alertWindow() const { return m_window.get(); }
    std::vector<UIAlertControllerActionView*> buttonViews() const;

    void show();
    void dismissWithClickedButtonIndex(NSInteger index, bool animated);
    // A tap on a button: the delegate hears of it, then the alert goes.
    void buttonTapped(NSInteger index);

    void layoutSubviews() override;

    static void describe(objc::ClassBuilder<UIAlertView>& builder);

private:
    void tell(const char* selector, NSInteger index = -1);

    std::string m_title;
    std::string m_message;
    WeakPtr<NSObject> m_delegate;
    std::vector<std::string> m_buttonTitles;
    NSInteger m_cancelButtonIndex { -1 };
    Ref<UIWindow> m_window;
    WeakPtr<UIWindow> m_previousKeyWindow;
    std::vector<Ref<UIAlertControllerActionView>> m_buttons;
};
