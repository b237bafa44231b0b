#pragma once

#include "UILabel.h"
#include "UIView.h"

// The navigation bar's back button: a chevron and the title in a label
// beside it, pressed while a finger is down on it; lifting the finger inside
// calls the handler (the bar pops). The bar receives the touches and hands
// them on.
class UINavigationItemButtonView : public UIView {
    OBJC_CLASS(UINavigationItemButtonView, UIView)
public:
    explicit UINavigationItemButtonView(CGRect frame = CGRectZero);

    std::string title() const;
    void setTitle(const std::string& title);
    UILabel* titleLabel() const { return m_label.get(); }
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);
    void setTapHandler(std::function<void()> handler) { m_tapped = std::move(handler); }
    // The chevron and the whole title.
    CGFloat preferredWidth() const;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesMovedImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;

    static constexpr CGFloat chevronWidth = 18;
    static void describe(objc::ClassBuilder<UINavigationItemButtonView>& builder);

private:
    bool isInside(NSArray* touches) const;

    Ref<UILabel> m_label;
    bool m_pressed { false };
    std::function<void()> m_tapped;
};
