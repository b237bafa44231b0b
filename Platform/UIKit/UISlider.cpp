/*
 * Converts between a value and a thumb position and lets a finger drag the thumb. thumbRect goes
 * from value to position and valueAt goes back, both over a travel of the width less one thumb
 * diameter, so the two must change together. A touch first stores its grab offset and the starting
 * value; follow then moves the value on each later event, and the tracking methods decide when to
 * send value-changed.
 */
#include "UISlider.h"

#include "ClassBuilder.h"
#include "UIControlDrawing.h"
#include "UITouch.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UISlider)

namespace {

// How far around the thumb a touch still grabs it.
constexpr CGFloat grabSlop = 10;

}

UISlider::UISlider(CGRect frame)
    : UIControl(frame)
{
    setOpaque(false);
}

void UISlider::setValue(float value)
{
    // NaN compares false with both bounds, so clamp would let it through.
    if (std::isnan(value))
        return;
    value = std::clamp(value, m_minimumValue, m_maximumValue);
    if (value == m_value)
        return;
    m_value = value;
    setNeedsDisplay();
}

void UISlider::setValue(float value, bool)
{
    setValue(value);
}

void UISlider::setMinimumValue(float value)
{
    if (std::isnan(value))
        return;
    m_minimumValue = value;
    // In a range of 0 to 1, a minimum of 2 pulls the maximum and the value up to 2. This keeps
    // minimum ≤ value ≤ maximum, and clamp needs its bounds in that order.
    m_maximumValue = std::max(m_maximumValue, value);
    m_value = std::max(m_value, value);
    setNeedsDisplay();
}

void UISlider::setMaximumValue(float value)
{
    if (std::isnan(value))
        return;
    m_maximumValue = value;
    m_minimumValue = std::min(m_minimumValue, value);
    m_value = std::min(m_value, value);
    setNeedsDisplay();
}

void UISlider::setContinuous(bool continuous)
{
    m_continuous = continuous;
}

void UISlider::setMinimumTrackTintColor(UIColor* color)
{
    m_minimumTrackTintColor = color;
    setNeedsDisplay();
}

CGRect UISlider::thumbRect() const
{
    CGRect bounds = this->bounds();
    CGFloat travel = std::max<CGFloat>(0, bounds.size.width - thumbDiameter);
    // The difference is taken in double because two large floats of opposite sign could overflow a
    // float. Equal bounds give a span of 0, and the thumb then rests at the left end.
    double span = double(m_maximumValue) - double(m_minimumValue);
    double fraction = span > 0 ? (double(m_value) - double(m_minimumValue)) / span : 0;
    // In a width of 128 the travel is 100, so 0.25 in a range of 0 to 1 puts the thumb's left edge
    // at 25 and its centre at 39.
    return CGRectMake(bounds.origin.x + travel * fraction, CGRectGetMidY(bounds) - thumbDiameter / 2, thumbDiameter, thumbDiameter);
}

float UISlider::valueAt(CGFloat x) const
{
    CGRect bounds = this->bounds();
    CGFloat travel = bounds.size.width - thumbDiameter;
    if (travel <= 0)
        return m_minimumValue;
    // Takes x as the thumb's centre, hence the half diameter: in a width of 128, x = 39 gives (39
    // − 14) / 100 = 0.25. Positions beyond the travel clamp to an end.
    double fraction = std::clamp((x - bounds.origin.x - thumbDiameter / 2) / travel, 0.0, 1.0);
    return static_cast<float>(double(m_minimumValue) + fraction * (double(m_maximumValue) - double(m_minimumValue)));
}

CGSize UISlider::sizeThatFits(CGSize size) const
{
    return { std::max<CGFloat>(size.width, 118), 34 };
}

void UISlider::drawRect(CGRect)
{
    CGRect bounds = this->bounds();
    CGRect thumb = thumbRect();
    CGFloat y = CGRectGetMidY(bounds);
    CGFloat left = bounds.origin.x + thumbDiameter / 2;
    CGFloat right = CGRectGetMaxX(bounds) - thumbDiameter / 2;
    Ref<UIColor> filled = m_minimumTrackTintColor ? m_minimumTrackTintColor : UIControlDrawing::tintColor();
    // The grey track is drawn in full first, then the filled part over it up to the thumb's
    // centre, and the thumb last so that it covers the join.
    UIControlDrawing::fillRoundedRect(CGRectMake(left, y - 1, std::max<CGFloat>(0, right - left), 2), 1, UIColor::colorWithWhite(0.72, 1).get());
    UIControlDrawing::fillRoundedRect(CGRectMake(left, y - 1, std::max<CGFloat>(0, CGRectGetMidX(thumb) - left), 2), 1, filled.get());
    UIControlDrawing::fillOval(thumb, UIColor::whiteColor().get());
    UIControlDrawing::strokeRoundedRect(thumb, thumbDiameter / 2, 1, UIColor::colorWithWhite(isHighlighted() ? 0.45 : 0.7, 1).get());
}

bool UISlider::beginTrackingWithTouch(UITouch* touch, UIEvent*)
{
    CGPoint point = touch->locationInView(this);
    CGRect thumb = thumbRect();
    if (!CGRectContainsPoint(CGRectInset(thumb, -grabSlop, -grabSlop), point))
        return false;
    // Remembers how far from the centre the finger landed. Without it, a touch 6 points off centre
    // would make the thumb jump by 6 at the first move.
    m_grabOffset = point.x - CGRectGetMidX(thumb);
    m_valueAtTouchDown = m_value;
    return true;
}

bool UISlider::follow(UITouch* touch)
{
    float before = m_value;
    setValue(valueAt(touch->locationInView(this).x - m_grabOffset));
    return m_value != before;
}

bool UISlider::continueTrackingWithTouch(UITouch* touch, UIEvent*)
{
    if (follow(touch) && m_continuous)
        sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

void UISlider::endTrackingWithTouch(UITouch* touch, UIEvent*)
{
    bool changed = follow(touch);
    // A continuous slider has already sent its earlier changes and reports only a last one made
    // here. Otherwise the value is compared with the one at touch down, so a drag out and back
    // sends nothing.
    if (m_continuous ? changed : m_value != m_valueAtTouchDown)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

// A cancelled drag keeps the value it reached, so a non-continuous slider still has to report it.
void UISlider::cancelTrackingWithEvent(UIEvent*)
{
    if (!m_continuous && m_value != m_valueAtTouchDown)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

namespace {

using SetValue = void (UISlider::*)(float);
using SetValueAnimated = void (UISlider::*)(float, bool);

}

void UISlider::describe(objc::ClassBuilder<UISlider>& b)
{
    b.property<&UISlider::value, static_cast<SetValue>(&UISlider::setValue)>("value");
    b.property<&UISlider::minimumValue, &UISlider::setMinimumValue>("minimumValue");
    b.property<&UISlider::maximumValue, &UISlider::setMaximumValue>("maximumValue");
    b.property<&UISlider::isContinuous, &UISlider::setContinuous>("continuous", { .getter = "isContinuous" });
    b.property<&UISlider::minimumTrackTintColor, &UISlider::setMinimumTrackTintColor>("minimumTrackTintColor");
    b.method<static_cast<SetValueAnimated>(&UISlider::setValue)>("setValue:animated:");
}
