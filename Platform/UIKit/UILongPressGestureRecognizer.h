#pragma once

#include "UIGestureRecognizer.h"

// Begins when the fingers stay down for `minimumPressDuration` (a run-loop
// timer, so it fires during nested spins of the main loop) without moving
// more than `allowableMovement`; then changes with movement and ends on lift.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UILongPressGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double duration);
    CGFloat allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(CGFloat movement);
    NSUInteger numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(NSUInteger touches);

    void touchesBegan(NSArray* touches, UIEvent* event) override;
    void touchesMoved(NSArray* touches, UIEvent* event) override;
    void touchesEnded(NSArray* touches, UIEvent* event) override;
    void reset() override { m_started = false; }

    static void describe(objc::ClassBuilder<UILongPressGestureRecognizer>& builder);

private:
    double m_minimumPressDuration { 0.5 };
    CGFloat m_allowableMovement { 10 };
    NSUInteger m_touchesRequired { 1 };
    CGPoint m_start {};
    bool m_started { false };
};
