#pragma once

#include "UIGestureRecognizer.h"

// Recognized when the fingers travel `minimumDistance` in one of the allowed
// directions, roughly straight, within `maximumDuration` of touching down;
// fails on a move that mainly goes another way, on a slow move or on lift.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UISwipeGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    UISwipeGestureRecognizerDirection direction() const { return m_direction; }
    void setDirection(UISwipeGestureRecognizerDirection direction);
    NSUInteger numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(NSUInteger touches);

    static constexpr CGFloat minimumDistance = 50;
    static constexpr CGFloat failureDistance = 10;
    static constexpr double maximumDuration = 0.5;

    void touchesBegan(NSArray* touches, UIEvent* event) override;
    void touchesMoved(NSArray* touches, UIEvent* event) override;
    void touchesEnded(NSArray* touches, UIEvent* event) override;
    void reset() override { m_started = false; }

    static void describe(objc::ClassBuilder<UISwipeGestureRecognizer>& builder);

private:
    UISwipeGestureRecognizerDirection m_direction { UISwipeGestureRecognizerDirectionRight };
    NSUInteger m_touchesRequired { 1 };
    CGPoint m_start {};
    double m_startTime { 0 };
    bool m_started { false };
};
