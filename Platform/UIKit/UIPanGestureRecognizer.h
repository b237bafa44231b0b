/*
 * Declares a recognizer that stores its translation and velocity once, in window coordinates, and
 * converts them for whichever view asks. The touch callbacks update that state and reset clears it
 * for the next gesture.
 */
#pragma once

#include "UIGestureRecognizer.h"

#include <limits>

// Begins once the fingers' centroid has moved 10 points with a number of
// fingers between the minimum and the maximum; reports the translation and
// velocity of the centroid.
class UIPanGestureRecognizer : public UIGestureRecognizer {
    OBJC_CLASS(UIPanGestureRecognizer, UIGestureRecognizer)
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    NSUInteger minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(NSUInteger count);
    NSUInteger maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(NSUInteger count);

    CGPoint translationInView(const UIView* view) const { return vectorInView(m_translation, view); }
    void setTranslation(CGPoint translation, const UIView* view);
    CGPoint velocityInView(const UIView* view) const { return vectorInView(m_velocity, view); }

    // In window points, compared with the length of the translation, so a diagonal move counts as
    // much as a straight one.
    static constexpr CGFloat hysteresis = 10;

    void touchesBegan(NSArray* touches, UIEvent* event) override;
    void touchesMoved(NSArray* touches, UIEvent* event) override;
    void touchesEnded(NSArray* touches, UIEvent* event) override;
    void reset() override;

    static void describe(objc::ClassBuilder<UIPanGestureRecognizer>& builder);

private:
    // Averages the tracked touches except those in `lifting`; null leaves none out.
    CGPoint centroidWithout(NSArray* lifting) const;

    NSUInteger m_minimumTouches { 1 };
    // The largest value stands for no upper limit.
    NSUInteger m_maximumTouches { std::numeric_limits<NSUInteger>::max() };
    // Summed since the last reset or setTranslation call.
    CGPoint m_translation {};
    CGPoint m_velocity {};
    // The baseline for the next move; it has to be renewed whenever the set of fingers changes.
    CGPoint m_previousCentroid {};
    double m_previousTime { 0 };
};
