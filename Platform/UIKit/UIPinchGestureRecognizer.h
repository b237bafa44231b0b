#pragma once

#include "UIGestureRecognizer.h"

// Two fingers: begins when their distance has changed by a few points;
// `scale` is the distance over the starting distance.
class UIPinchGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UIPinchGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    CGFloat scale() const { return m_scale; }
    // Rebases the gesture so the current distance reads as `scale`.
    void setScale(CGFloat scale);
    CGFloat velocity() const { return m_velocity; }

    static constexpr CGFloat hysteresis = 5;

    void touchesBegan(NSArray* touches, UIEvent* event) override;
    void touchesMoved(NSArray* touches, UIEvent* event) override;
    void touchesEnded(NSArray* touches, UIEvent* event) override;
    void reset() override;

    static void describe(objc::ClassBuilder<UIPinchGestureRecognizer>& builder);

private:
    CGFloat distance() const;

    CGFloat m_scale { 1 };
    CGFloat m_velocity { 0 };
    CGFloat m_startDistance { 0 };
    CGFloat m_baseDistance { 0 };
    double m_previousTime { 0 };
};
