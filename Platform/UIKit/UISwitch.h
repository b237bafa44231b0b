#pragma once

#include "UIControl.h"

// An on/off control. A tap, on the switch or on any of its inner views,
// turns it over when the finger lifts inside; a sideways drag sets it to the
// side the finger went. Either sends value-changed once, on touch-up, when
// the state changed; `setOn:animated:` sends nothing. The inner view is the
// private "_control" (an "_UISwitchInternalView" before 7.0, an
// "_UISwitchInternalViewNeueStyle1" up to 9.x) or, from 10.0 on,
// "_visualElement" (an "UISwitchVisualElement"), as the system version at
// creation says.
class UISwitch : public UIControl {
    OBJC_CLASS(UISwitch, UIControl)
public:
    explicit UISwitch(CGRect frame = CGRectZero);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setOn(bool on, bool animated);
    UIColor* onTintColor() const { return m_onTintColor.get(); }
    void setOnTintColor(UIColor* color);

    // The inner view that takes the switch's touches.
    UIView* innerView() const;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;

    static constexpr CGSize defaultSize { 51, 31 };
    static void describe(objc::ClassBuilder<UISwitch>& builder);

private:
    Ref<UIView> m_control;
    Ref<UIView> m_visualElement;
    Ref<UIColor> m_onTintColor;
    CGFloat m_trackingStartX { 0 };
    bool m_on { false };
};
