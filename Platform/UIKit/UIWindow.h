#pragma once

#include "UIView.h"

class UIScreen;
class UIViewController;

// A top-level view on the screen. A new window is hidden until shown; the
// application lists the shown ones by level. `sendEvent:` is sent through the
// runtime and delivers touches to views and gesture recognizers.
class UIWindow : public UIView {
    OBJC_CLASS(UIWindow, UIView)
public:
    explicit UIWindow(CGRect frame = CGRectZero);
    ~UIWindow() override;

    UIWindowLevel windowLevel() const { return m_windowLevel; }
    void setWindowLevel(UIWindowLevel level);
    bool isKeyWindow() const;
    void makeKeyWindow();
    void makeKeyAndVisible();
    void resignKeyWindow();
    UIScreen* screen() const;

    UIViewController* rootViewController() const { return m_rootViewController.get(); }
    void setRootViewController(UIViewController* controller);

    void sendEvent(UIEvent* event);
    virtual void sendEventImpl(UIEvent* event);

    CGPoint convertPointToWindow(CGPoint point, const UIWindow* window) const { return convertPointToView(point, window); }
    CGPoint convertPointFromWindow(CGPoint point, const UIWindow* window) const { return convertPointFromView(point, window); }

    UIResponder* nextResponder() const override;

    static void describe(objc::ClassBuilder<UIWindow>& builder);

private:
    UIWindowLevel m_windowLevel { UIWindowLevelNormal };
    Ref<UIViewController> m_rootViewController;
};
