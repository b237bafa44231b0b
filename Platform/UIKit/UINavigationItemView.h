#pragma once

#include "UIView.h"

// The title a navigation bar shows for its top item.
class UINavigationItemView : public UIView {
    OBJC_CLASS(UINavigationItemView, UIView)
public:
    explicit UINavigationItemView(CGRect frame = CGRectZero)
        : UIView(frame)
    {
        setOpaque(false);
        // A touch on the title belongs to the bar.
        setUserInteractionEnabled(false);
    }

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);
    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UINavigationItemView>& builder);

private:
    std::string m_title;
};
