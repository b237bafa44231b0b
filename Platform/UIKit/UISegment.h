#pragma once

#include "UIView.h"

// One segment of a segmented control (the control's private "_segments"
// list holds them in order). It takes no touches: they land on the control.
class UISegment : public UIView {
    OBJC_CLASS(UISegment, UIView)
public:
    explicit UISegment(CGRect frame = CGRectZero);

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // 0: shares the room left by the segments of fixed width.
    CGFloat width() const { return m_width; }
    void setWidth(CGFloat width);

    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UISegment>& builder);

private:
    std::string m_title;
    CGFloat m_width { 0 };
    bool m_selected { false };
    bool m_highlighted { false };
    bool m_enabled { true };
};
