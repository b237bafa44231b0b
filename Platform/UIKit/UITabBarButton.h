#pragma once

#include "UIControl.h"

class UITabBar;
class UITabBarItem;

// The view a tab bar shows for an item (the item's private "_view"): its
// title, marked when selected, and its badge. A touch-up inside selects it.
class UITabBarButton : public UIControl {
    OBJC_CLASS(UITabBarButton, UIControl)
public:
    explicit UITabBarButton(UITabBarItem* item = nullptr, UITabBar* bar = nullptr);

    UITabBarItem* item() const;

    void drawRect(CGRect rect) override;
    void itemTapped();

    static void describe(objc::ClassBuilder<UITabBarButton>& builder);

private:
    WeakPtr<UITabBarItem> m_item;
    WeakPtr<UITabBar> m_bar;
};
