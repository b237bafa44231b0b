#pragma once

#include "UIView.h"

#include <vector>

class UIBarButtonItem;

// A bar of button items laid out left to right: a button as wide as its
// title (a "UIToolbarButton", the item's "_view"), a custom view at its own
// width, a fixed space at its width, and flexible spaces sharing what is
// left. Spaces get no view.
class UIToolbar : public UIView {
    OBJC_CLASS(UIToolbar, UIView)
public:
    explicit UIToolbar(CGRect frame = CGRectZero);
    ~UIToolbar() override;

    Ref<NSArray> items() const;
    const std::vector<Ref<UIBarButtonItem>>& itemList() const { return m_items; }
    void setItems(const std::vector<Ref<UIBarButtonItem>>& items, bool animated = false);
    void setItemsArray(NSArray* items);
    NSInteger barStyle() const { return m_barStyle; }
    void setBarStyle(NSInteger style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    static constexpr CGFloat height = 44;
    static void describe(objc::ClassBuilder<UIToolbar>& builder);

private:
    void removeItemViews();

    std::vector<Ref<UIBarButtonItem>> m_items;
    std::vector<Ref<UIView>> m_itemViews;
    NSInteger m_barStyle { 0 };
    bool m_translucent { true };
};
