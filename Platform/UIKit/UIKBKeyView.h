#pragma once

#include "UIKBTree.h"
#include "UIView.h"

// The view of one key of the on-screen keyboard: its frame is the key's
// touch area in the keyboard view, and it draws the key cap with its label.
// Touches go to the keyboard view under it.
class UIKBKeyView : public UIView {
    OBJC_CLASS(UIKBKeyView, UIView)
public:
    explicit UIKBKeyView(CGRect frame = CGRectZero, UIKBTree* key = nullptr);

    UIKBTree* key() const { return m_key.get(); }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // A shift key that is on.
    bool isActive() const { return m_active; }
    void setActive(bool active);

    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UIKBKeyView>& builder);

private:
    Ref<UIKBTree> m_key;
    bool m_highlighted { false };
    bool m_active { false };
};
