#pragma once

#include "UIGestureRecognizer.h"

// Recognizes `numberOfTapsRequired` taps of `numberOfTouchesRequired` fingers.
// Fails when a finger moves too far, too many fingers come down, or the next
// tap does not start within the tap interval.
class UITapGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UITapGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    NSUInteger numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(NSUInteger taps);
    NSUInteger numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(NSUInteger touches);

    static constexpr double maximumTapInterval = 0.35;
    static constexpr CGFloat allowableMovement = 45;

    void touchesBegan(NSArray* touches, UIEvent* event) override;
    void touchesMoved(NSArray* touches, UIEvent* event) override;
    void touchesEnded(NSArray* touches, UIEvent* event) override;
    void reset() override;
    bool isWaitingForMoreTouches() const override { return m_taps > 0 && state() == UIGestureRecognizerStatePossible; }

    static void describe(objc::ClassBuilder<UITapGestureRecognizer>& builder);

private:
    NSUInteger m_tapsRequired { 1 };
    NSUInteger m_touchesRequired { 1 };
    NSUInteger m_taps { 0 };
    NSUInteger m_touchesThisTap { 0 };
    CGPoint m_firstLocation {};
    bool m_hasFirstLocation { false };
};
