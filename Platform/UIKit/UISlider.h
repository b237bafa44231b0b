#pragma once

#include "UIControl.h"

// A value between a minimum and a maximum, chosen by dragging the thumb. A
// touch must start on the thumb; while it drags, a continuous slider sends
// value-changed at every change, and a non-continuous one once when the
// finger lifts. Setting the value in code sends nothing.
class UISlider : public UIControl {
    OBJC_CLASS(UISlider, UIControl)
public:
    explicit UISlider(CGRect frame = CGRectZero);

    float value() const { return m_value; }
    // Clamped to the range; NaN is ignored.
    void setValue(float value);
    void setValue(float value, bool animated);
    float minimumValue() const { return m_minimumValue; }
    // The other end and the value follow a bound moved past them.
    void setMinimumValue(float value);
    float maximumValue() const { return m_maximumValue; }
    void setMaximumValue(float value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous);
    UIColor* minimumTrackTintColor() const { return m_minimumTrackTintColor.get(); }
    void setMinimumTrackTintColor(UIColor* color);

    // The thumb's rectangle in the slider's bounds.
    CGRect thumbRect() const;

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    bool continueTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void cancelTrackingWithEvent(UIEvent* event) override;

    static constexpr CGFloat thumbDiameter = 28;
    static void describe(objc::ClassBuilder<UISlider>& builder);

private:
    float valueAt(CGFloat x) const;
    // Moves to the finger; true when the value changed.
    bool follow(UITouch* touch);

    float m_value { 0 };
    float m_minimumValue { 0 };
    float m_maximumValue { 1 };
    float m_valueAtTouchDown { 0 };
    CGFloat m_grabOffset { 0 };
    Ref<UIColor> m_minimumTrackTintColor;
    bool m_continuous { true };
};
