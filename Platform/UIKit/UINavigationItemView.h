#pragma once

#include "UILabel.h"
#include "UIView.h"

// The title a navigation bar shows for its top item, in a label inside;
// the bar places it.
class UINavigationItemView : public UIView {
    OBJC_CLASS(UINavigationItemView, UIView)
public:
    explicit UINavigationItemView(CGRect frame = CGRectZero);

    std::string title() const;
    void setTitle(const std::string& title);
    UILabel* titleLabel() const { return m_label.get(); }
    // The title's whole width.
    CGFloat preferredWidth() const;

    void layoutSubviews() override;

    static void describe(objc::ClassBuilder<UINavigationItemView>& builder);

private:
    Ref<UILabel> m_label;
};
