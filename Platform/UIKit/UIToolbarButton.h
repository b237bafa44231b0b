#pragma once

#include "UIControl.h"

class UIBarButtonItem;

// The view a toolbar shows for a button item (the item's private "_view"):
// its title, and the item's action sent on touch-up inside.
class UIToolbarButton : public UIControl {
    OBJC_CLASS(UIToolbarButton, UIControl)
public:
    explicit UIToolbarButton(UIBarButtonItem* item = nullptr);

    UIBarButtonItem* item() const;
    std::string title() const;
    // Room for the title, at least a finger's width.
    CGFloat preferredWidth() const;

    void drawRect(CGRect rect) override;
    void itemTapped();

    static void describe(objc::ClassBuilder<UIToolbarButton>& builder);

private:
    WeakPtr<UIBarButtonItem> m_item;
};
