#pragma once

#include "UIBarItem.h"
#include "UIControl.h"
#include "UILabel.h"

class UITabBar;
class UITabBarItem;

// The view a tab bar shows for an item (the item's private "_view"): a mark
// for its image, its title in a label below, both coloured when selected,
// and its badge. A touch-up inside selects it.
class UITabBarButton : public UIControl, public UIBarItemView {
    OBJC_CLASS(UITabBarButton, UIControl)
public:
    explicit UITabBarButton(UITabBarItem* item = nullptr, UITabBar* bar = nullptr);

    UITabBarItem* item() const;
    UILabel* titleLabel() const { return m_label.get(); }

    // The item or the bar's selection changed.
    void itemChanged() override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void itemTapped();

    static void describe(objc::ClassBuilder<UITabBarButton>& builder);

private:
    Ref<UIColor> color() const;

    WeakPtr<UITabBarItem> m_item;
    WeakPtr<UITabBar> m_bar;
    Ref<UILabel> m_label;
};
