#pragma once

#include "UIBarItem.h"
#include "UIControl.h"
#include "UILabel.h"

class UIBarButtonItem;

// The view a toolbar shows for a button item (the item's private "_view"):
// its title in a label inside, and the item's action sent on touch-up inside.
class UIToolbarButton : public UIControl, public UIBarItemView {
    OBJC_CLASS(UIToolbarButton, UIControl)
public:
    explicit UIToolbarButton(UIBarButtonItem* item = nullptr);

    UIBarButtonItem* item() const;
    std::string title() const;
    UILabel* titleLabel() const { return m_label.get(); }
    // Room for the title, at least a finger's width.
    CGFloat preferredWidth() const;

    void itemChanged() override;
    void setEnabled(bool enabled) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    void itemTapped();

    static void describe(objc::ClassBuilder<UIToolbarButton>& builder);

private:
    void updateColor();

    WeakPtr<UIBarButtonItem> m_item;
    Ref<UILabel> m_label;
};
