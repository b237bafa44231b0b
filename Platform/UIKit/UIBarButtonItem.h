#pragma once

#include "UIBarItem.h"

class UIView;

// An item of a navigation bar or toolbar: a titled or system button, a
// custom view, or a flexible or fixed space (which a bar shows with no
// view). Tapping the item's view sends its action to its target through
// the application.
class UIBarButtonItem : public UIBarItem {
    OBJC_CLASS(UIBarButtonItem, UIBarItem)
public:
    UIBarButtonItem() = default;
    UIBarButtonItem(std::string title, UIBarButtonItemStyle style, NSObject* target, SEL action);
    UIBarButtonItem(UIBarButtonSystemItem systemItem, NSObject* target, SEL action);
    explicit UIBarButtonItem(UIView* customView);

    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style);
    // A fixed space's width; 0 lets a button take its title's width.
    CGFloat width() const { return m_width; }
    void setWidth(CGFloat width);
    NSObject* target() const { return m_target.lock().get(); }
    void setTarget(NSObject* target);
    SEL action() const { return m_action; }
    void setAction(SEL action);
    UIView* customView() const { return m_customView.get(); }
    void setCustomView(UIView* view);
    NSInteger systemItem() const { return m_systemItem; }
    bool isSpace() const { return m_systemItem == UIBarButtonSystemItemFlexibleSpace || m_systemItem == UIBarButtonSystemItemFixedSpace; }

    // Sends the action as a tap on the item's view does.
    void performAction();

    static void describe(objc::ClassBuilder<UIBarButtonItem>& builder);

private:
    UIBarButtonItemStyle m_style { UIBarButtonItemStylePlain };
    CGFloat m_width { 0 };
    WeakPtr<NSObject> m_target;
    SEL m_action { nullptr };
    Ref<UIView> m_customView;
    NSInteger m_systemItem { -1 };
};
