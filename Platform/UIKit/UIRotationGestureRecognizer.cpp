/*
 * Measures a two-finger rotation by adding up the small turns between touch events. The second
 * touch records the starting angle, each move adds its difference, and the first finger to lift
 * ends or fails the gesture. Because rotation is a running sum, it can pass half a turn without
 * jumping.
 */
#include "UIRotationGestureRecognizer.h"

#include "ClassBuilder.h"

#include <cmath>
#include <numbers>

OBJC_IMPLEMENT_CLASS(UIRotationGestureRecognizer)

CGFloat UIRotationGestureRecognizer::angle() const
{
    // Callers must have checked that two touches are tracked; both are read without a test.
    auto& touches = trackedTouches();
    CGPoint a = touches[0]->locationInWindow();
    CGPoint b = touches[1]->locationInWindow();
    return std::atan2(b.y - a.y, b.x - a.x);
}

void UIRotationGestureRecognizer::setRotation(CGFloat rotation)
{
    // Replacing the sum is enough to rebase: later moves add their own turns to whatever is stored
    // here.
    m_rotation = rotation;
}

void UIRotationGestureRecognizer::touchesBegan(NSArray*, UIEvent*)
{
    if (trackedTouches().size() > 2 && state() == UIGestureRecognizerStatePossible) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // A separate flag marks the start, since an angle of 0 is a valid first reading.
    if (trackedTouches().size() == 2 && !m_started) {
        m_started = true;
        m_previousAngle = angle();
        m_previousTime = trackedTouches()[1]->timestamp();
    }
}

void UIRotationGestureRecognizer::touchesMoved(NSArray*, UIEvent*)
{
    if (trackedTouches().size() < 2 || !m_started)
        return;
    // Going from 3.1 to -3.1 radians differs by -6.2, which the remainder turns into about 0.08,
    // the small step across the half-turn line.
    CGFloat current = angle();
    // The turn since the last event, taken the short way round.
    CGFloat delta = std::remainder(current - m_previousAngle, 2 * std::numbers::pi);
    double now = std::max(trackedTouches()[0]->timestamp(), trackedTouches()[1]->timestamp());
    if (now > m_previousTime)
        m_velocity = delta / (now - m_previousTime);
    m_previousTime = now;
    m_previousAngle = current;
    m_rotation += delta;
    if (state() == UIGestureRecognizerStatePossible) {
        // The threshold of 0.07 radians is about 4 degrees. Turns in opposite directions cancel in
        // the sum, so trembling fingers do not begin the gesture.
        if (std::fabs(m_rotation) >= hysteresis)
            setState(UIGestureRecognizerStateBegan);
    } else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UIRotationGestureRecognizer::touchesEnded(NSArray*, UIEvent*)
{
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIRotationGestureRecognizer::reset()
{
    m_rotation = 0;
    m_velocity = 0;
    m_started = false;
    m_previousTime = 0;
}

void UIRotationGestureRecognizer::describe(objc::ClassBuilder<UIRotationGestureRecognizer>& b)
{
    b.property<&UIRotationGestureRecognizer::rotation, &UIRotationGestureRecognizer::setRotation>("rotation");
    b.getter<&UIRotationGestureRecognizer::velocity>("velocity");
}
