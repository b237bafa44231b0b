#pragma once

#include "UIControl.h"

class UIBarButtonItem;

// The view a navigation bar shows for a bar button item: a control that
// sends the item's action on touch up inside.
class UINavigationButton : public UIControl {
    OBJC_CLASS(UINavigationButton, UIControl)
public:
    explicit UINavigationButton(UIBarButtonItem* item = nullptr);

    std::string title() const;
    UIBarButtonItem* item() const { return m_item.lock().get(); }
    void itemTapped();
    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UINavigationButton>& builder);

private:
    WeakPtr<UIBarButtonItem> m_item;
};
