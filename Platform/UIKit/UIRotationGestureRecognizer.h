#pragma once

#include "UIGestureRecognizer.h"

// Two fingers: begins when the line between them has turned a few degrees;
// `rotation` is the turn in radians (positive clockwise on screen).
class UIRotationGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UIRotationGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    CGFloat rotation() const { return m_rotation; }
    // Rebases the gesture so the current angle reads as `rotation`.
    void setRotation(CGFloat rotation);
    CGFloat velocity() const { return m_velocity; }

    static constexpr CGFloat hysteresis = 0.07;

    void touchesBegan(NSArray* touches, UIEvent* event) override;
    void touchesMoved(NSArray* touches, UIEvent* event) override;
    void touchesEnded(NSArray* touches, UIEvent* event) override;
    void reset() override;

    static void describe(objc::ClassBuilder<UIRotationGestureRecognizer>& builder);

private:
    CGFloat angle() const;

    CGFloat m_rotation { 0 };
    CGFloat m_velocity { 0 };
    CGFloat m_previousAngle { 0 };
    double m_previousTime { 0 };
    bool m_started { false };
};
