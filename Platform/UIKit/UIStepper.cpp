/*
 * Steps a value once when a finger lands and again from timers while it stays down.
 * beginTrackingWithTouch sets the direction that step reads, and stepAndTell sends the event for a
 * continuous stepper. One field holds first the delay timer and then the repeating one, so
 * stopRepeating ends whichever is current. Lifting and cancelling both go through finishTracking,
 * which stops the timer, clears the direction and sends the single event of a non-continuous
 * stepper.
 */
#include "UIStepper.h"

#include "ClassBuilder.h"
#include "NSTimer.h"
#include "UIControlDrawing.h"
#include "UITouch.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UIStepper)

UIStepper::UIStepper(CGRect frame)
    : UIControl(frame)
{
    setOpaque(false);
    // The default size applies only when neither dimension is positive; a frame with just one of
    // them is kept as given.
    if (frame.size.width <= 0 && frame.size.height <= 0)
        setFrame({ frame.origin, defaultSize });
}

UIStepper::~UIStepper()
{
    stopRepeating();
}

void UIStepper::setValue(double value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, m_minimumValue, m_maximumValue);
    if (value == m_value)
        return;
    m_value = value;
    setNeedsDisplay();
}

void UIStepper::setMinimumValue(double value)
{
    // Written as a negated comparison so that NaN, which compares false, is refused too.
    if (!(value < m_maximumValue))
        return;
    m_minimumValue = value;
    setValue(std::max(m_value, value));
    // setValue returns early when the value is unchanged, yet a new bound can still change which
    // sign is dimmed, so the redraw is asked for here as well.
    setNeedsDisplay();
}

void UIStepper::setMaximumValue(double value)
{
    if (!(value > m_minimumValue))
        return;
    m_maximumValue = value;
    setValue(std::min(m_value, value));
    setNeedsDisplay();
}

void UIStepper::setStepValue(double value)
{
    // A step of zero or less would never reach a target.
    if (!(value > 0) || !std::isfinite(value))
        return;
    m_stepValue = value;
}

void UIStepper::setWraps(bool wraps)
{
    m_wraps = wraps;
    // Wrapping changes the result of canStep and with it the colours of the signs.
    setNeedsDisplay();
}

void UIStepper::setAutorepeat(bool autorepeat)
{
    m_autorepeat = autorepeat;
}

void UIStepper::setContinuous(bool continuous)
{
    m_continuous = continuous;
}

CGSize UIStepper::sizeThatFits(CGSize) const
{
    return defaultSize;
}

bool UIStepper::canStep(int direction) const
{
    if (m_wraps)
        return true;
    return direction > 0 ? m_value < m_maximumValue : m_value > m_minimumValue;
}

void UIStepper::drawRect(CGRect)
{
    CGRect bounds = this->bounds();
    Ref<UIColor> tint = UIControlDrawing::tintColor();
    Ref<UIColor> dimmed = UIColor::colorWithWhite(0.75, 1);
    UIControlDrawing::strokeRoundedRect(bounds, 4, 1, tint.get());
    CGFloat midX = CGRectGetMidX(bounds);
    UIControlDrawing::drawLine({ midX, bounds.origin.y }, { midX, CGRectGetMaxY(bounds) }, 1, tint.get());
    // The direction is 0 outside a touch, so neither half is shaded then.
    if (isHighlighted() && m_direction) {
        CGRect half = CGRectMake(m_direction < 0 ? bounds.origin.x : midX, bounds.origin.y, bounds.size.width / 2, bounds.size.height);
        UIControlDrawing::fillRoundedRect(half, 4, tint->colorWithAlphaComponent(0.2).get());
    }
    CGFloat y = CGRectGetMidY(bounds);
    // At the default height of 29 a third is about 9.7, so the arm is 7; at a height of 15 it
    // shrinks to 5.
    CGFloat arm = std::min<CGFloat>(7, bounds.size.height / 3);
    CGFloat minusX = bounds.origin.x + bounds.size.width / 4;
    CGFloat plusX = bounds.origin.x + bounds.size.width * 3 / 4;
    Ref<UIColor> minusColor = canStep(-1) ? tint : dimmed;
    Ref<UIColor> plusColor = canStep(1) ? tint : dimmed;
    UIControlDrawing::drawLine({ minusX - arm, y }, { minusX + arm, y }, 1.5, minusColor.get());
    UIControlDrawing::drawLine({ plusX - arm, y }, { plusX + arm, y }, 1.5, plusColor.get());
    UIControlDrawing::drawLine({ plusX, y - arm }, { plusX, y + arm }, 1.5, plusColor.get());
}

bool UIStepper::step()
{
    if (!m_direction || !canStep(m_direction))
        return false;
    // Plain addition, so three steps of 0.1 hold 0.1 + 0.1 + 0.1.
    double next = m_value + m_direction * m_stepValue;
    // From 98 with a step of 5 and a maximum of 100, the sum 103 becomes 100, or the minimum when
    // wrapping. The excess of 3 is dropped, not carried past the wrap.
    if (next > m_maximumValue)
        next = m_wraps ? m_minimumValue : m_maximumValue;
    else if (next < m_minimumValue)
        next = m_wraps ? m_maximumValue : m_minimumValue;
    // A step too small to alter the double leaves the value equal, and that counts as no move, so
    // no event is sent.
    if (next == m_value)
        return false;
    m_value = next;
    setNeedsDisplay();
    return true;
}

void UIStepper::stepAndTell()
{
    if (step() && m_continuous)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

bool UIStepper::beginTrackingWithTouch(UITouch* touch, UIEvent*)
{
    CGPoint point = touch->locationInView(this);
    m_direction = point.x < CGRectGetMidX(bounds()) ? -1 : 1;
    m_valueAtTouchDown = m_value;
    // The handler run by stepAndTell may release the last reference to the stepper, whose fields
    // are still used below.
    KeepAlive keep(this);
    stepAndTell();
    if (m_autorepeat) {
        // The timer blocks hold a weak pointer, so a pending timer does not keep the stepper
        // alive.
        WeakPtr<UIStepper> weak(this);
        m_repeatTimer = NSTimer::scheduledTimerWithTimeInterval(autorepeatDelay, false, [weak](NSTimer*) {
            Ref<UIStepper> self = weak.lock();
            if (!self)
                return;
            // The repeating timer is stored before the step below, so that a handler which ends
            // the touch lets stopRepeating find and stop it. Steps then come at about 0, 0.5, 0.6
            // and 0.7 seconds.
            self->m_repeatTimer = NSTimer::scheduledTimerWithTimeInterval(autorepeatInterval, true, [weak](NSTimer* timer) {
                if (Ref<UIStepper> stepper = weak.lock())
                    stepper->stepAndTell();
                else
                    timer->invalidate();
            });
            self->stepAndTell();
        });
    }
    return true;
}

void UIStepper::stopRepeating()
{
    // The timer is moved into a local reference, which holds it until invalidate has returned.
    if (Ref<NSTimer> timer = std::move(m_repeatTimer))
        timer->invalidate();
}

void UIStepper::finishTracking()
{
    stopRepeating();
    m_direction = 0;
    // Compares with the value at touch down, so a held touch that wraps back to where it began
    // sends nothing.
    if (!m_continuous && m_value != m_valueAtTouchDown)
        sendActionsForControlEvents(UIControlEventValueChanged);
    setNeedsDisplay();
}

void UIStepper::endTrackingWithTouch(UITouch*, UIEvent*)
{
    finishTracking();
}

void UIStepper::cancelTrackingWithEvent(UIEvent*)
{
    finishTracking();
}

void UIStepper::describe(objc::ClassBuilder<UIStepper>& b)
{
    b.property<&UIStepper::value, &UIStepper::setValue>("value");
    b.property<&UIStepper::minimumValue, &UIStepper::setMinimumValue>("minimumValue");
    b.property<&UIStepper::maximumValue, &UIStepper::setMaximumValue>("maximumValue");
    b.property<&UIStepper::stepValue, &UIStepper::setStepValue>("stepValue");
    b.property<&UIStepper::wraps, &UIStepper::setWraps>("wraps");
    b.property<&UIStepper::autorepeat, &UIStepper::setAutorepeat>("autorepeat");
    b.property<&UIStepper::isContinuous, &UIStepper::setContinuous>("continuous", { .getter = "isContinuous" });
}
