#pragma once

#include "UIControl.h"

class NSTimer;

// A value moved by steps: a touch on the left half steps down, on the right
// half up, as soon as the finger comes down (value-changed then), and while
// the finger stays down an autorepeating stepper keeps stepping. A step adds
// or subtracts `stepValue` and stops at the bounds, or wraps round them when
// `wraps` is on. A non-continuous stepper sends value-changed once, when the
// finger lifts.
class UIStepper : public UIControl {
    OBJC_CLASS(UIStepper, UIControl)
public:
    explicit UIStepper(CGRect frame = CGRectZero);
    ~UIStepper() override;

    double value() const { return m_value; }
    // Clamped to the range; NaN is ignored.
    void setValue(double value);
    double minimumValue() const { return m_minimumValue; }
    // Refused (ignored) unless below the maximum.
    void setMinimumValue(double value);
    double maximumValue() const { return m_maximumValue; }
    // Refused (ignored) unless above the minimum.
    void setMaximumValue(double value);
    double stepValue() const { return m_stepValue; }
    // Refused (ignored) unless positive and finite.
    void setStepValue(double value);
    bool wraps() const { return m_wraps; }
    void setWraps(bool wraps);
    bool autorepeat() const { return m_autorepeat; }
    void setAutorepeat(bool autorepeat);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool continuous);

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;

    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void cancelTrackingWithEvent(UIEvent* event) override;

    static constexpr CGSize defaultSize { 94, 29 };
    // Held down, the first repeat comes after this, the next ones faster.
    static constexpr double autorepeatDelay = 0.5;
    static constexpr double autorepeatInterval = 0.1;

    static void describe(objc::ClassBuilder<UIStepper>& builder);

private:
    // One step in the tracked direction; true when the value moved.
    bool step();
    void stepAndTell();
    void stopRepeating();
    void finishTracking();
    bool canStep(int direction) const;

    double m_value { 0 };
    double m_minimumValue { 0 };
    double m_maximumValue { 100 };
    double m_stepValue { 1 };
    double m_valueAtTouchDown { 0 };
    Ref<NSTimer> m_repeatTimer;
    int m_direction { 0 };
    bool m_wraps { false };
    bool m_autorepeat { true };
    bool m_continuous { true };
};
