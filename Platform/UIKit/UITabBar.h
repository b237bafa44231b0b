#pragma once

#include "UIView.h"

#include <vector>

class UITabBarItem;

// A bar of tab items side by side, one of them selected. Each item shows
// as a "UITabBarButton" (the item's "_view"); a tap on an enabled item
// selects it and tells the delegate `tabBar:didSelectItem:` through the
// runtime. Selecting in code tells nobody.
class UITabBar : public UIView {
    OBJC_CLASS(UITabBar, UIView)
public:
    explicit UITabBar(CGRect frame = CGRectZero);
    ~UITabBar() override;

    Ref<NSArray> items() const;
    const std::vector<Ref<UITabBarItem>>& itemList() const { return m_items; }
    // The selection is kept when its item stays.
    void setItems(const std::vector<Ref<UITabBarItem>>& items, bool animated = false);
    void setItemsArray(NSArray* items);
    UITabBarItem* selectedItem() const { return m_selectedItem.lock().get(); }
    // Nil, or one of the bar's items; anything else is ignored.
    void setSelectedItem(UITabBarItem* item);

    NSObject* delegate() const { return m_delegate.lock().get(); }
    // Sent through the runtime (`setDelegate:`); the delegate is not retained.
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    // A tap on the item's button.
    void itemTapped(UITabBarItem* item);

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    static constexpr CGFloat height = 49;
    static void describe(objc::ClassBuilder<UITabBar>& builder);

private:
    void removeItemViews();
    void redrawButtons();

    std::vector<Ref<UITabBarItem>> m_items;
    std::vector<Ref<UIView>> m_itemViews;
    WeakPtr<UITabBarItem> m_selectedItem;
    WeakPtr<NSObject> m_delegate;
};
