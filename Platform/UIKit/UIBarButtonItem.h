#pragma once

#include "UIKitTypes.h"
#include "NSObject.h"

class UIView;

// An item of a navigation bar or toolbar. The bar that shows it gives it a
// view, readable by the private key "_view"; tapping that view sends the
// item's action to its target through the application.
class UIBarButtonItem : public NSObject {
    OBJC_CLASS(UIBarButtonItem, NSObject)
public:
    UIBarButtonItem() = default;
    UIBarButtonItem(std::string title, UIBarButtonItemStyle style, NSObject* target, SEL action);
    UIBarButtonItem(UIBarButtonSystemItem systemItem, NSObject* target, SEL action);
    explicit UIBarButtonItem(UIView* customView);

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);
    UIBarButtonItemStyle style() const { return m_style; }
    void setStyle(UIBarButtonItemStyle style);
    NSInteger tag() const { return m_tag; }
    void setTag(NSInteger tag);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    CGFloat width() const { return m_width; }
    void setWidth(CGFloat width);
    NSObject* target() const { return m_target.lock().get(); }
    void setTarget(NSObject* target);
    SEL action() const { return m_action; }
    void setAction(SEL action);
    UIView* customView() const { return m_customView.get(); }
    void setCustomView(UIView* view);
    NSInteger systemItem() const { return m_systemItem; }

    // The view a bar shows for this item (not owned: the bar owns it).
    UIView* view() const;
    void setView(UIView* view);
    // Sends the action as a tap on the item's view does.
    void performAction();

    static void describe(objc::ClassBuilder<UIBarButtonItem>& builder);

private:
    std::string m_title;
    UIBarButtonItemStyle m_style { UIBarButtonItemStylePlain };
    NSInteger m_tag { 0 };
    bool m_enabled { true };
    CGFloat m_width { 0 };
    WeakPtr<NSObject> m_target;
    SEL m_action { nullptr };
    Ref<UIView> m_customView;
    NSInteger m_systemItem { -1 };
    WeakPtr<UIView> m_view;
};
