#pragma once

#include "UIBarItem.h"
#include "UIButton.h"

class UIBarButtonItem;

// The view a navigation bar shows for a bar button item: a custom button
// whose title label shows the item's title in the tint, and which sends the
// item's action on touch up inside.
class UINavigationButton : public UIButton, public UIBarItemView {
    OBJC_CLASS(UINavigationButton, UIButton)
public:
    explicit UINavigationButton(UIBarButtonItem* item = nullptr);

    std::string title() const;
    UIBarButtonItem* item() const { return m_item.lock().get(); }
    void itemTapped();
    // Room for the title, at least a finger's width.
    CGFloat preferredWidth() const;

    void itemChanged() override;
    // The title label is the whole look: no darkening while pressed.
    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UINavigationButton>& builder);

private:
    WeakPtr<UIBarButtonItem> m_item;
};
