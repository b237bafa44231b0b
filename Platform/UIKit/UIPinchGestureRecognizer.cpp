/*
 * Measures a two-finger pinch as the current finger distance over a base distance. The second
 * touch sets the base, moves update scale and velocity and drive the state, and the first finger
 * to lift ends or fails the gesture. The start distance decides when the gesture begins; the base
 * distance, which setScale can change, decides what scale reads.
 */
#include "UIPinchGestureRecognizer.h"

#include "ClassBuilder.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UIPinchGestureRecognizer)

CGFloat UIPinchGestureRecognizer::distance() const
{
    auto& touches = trackedTouches();
    if (touches.size() < 2)
        return 0;
    CGPoint a = touches[0]->locationInWindow();
    CGPoint b = touches[1]->locationInWindow();
    return std::hypot(b.x - a.x, b.y - a.y);
}

void UIPinchGestureRecognizer::setScale(CGFloat scale)
{
    m_scale = scale;
    CGFloat current = distance();
    // With the fingers 150 points apart, setScale(1) makes the base 150, so moving to 300 then
    // reads 2. Fewer than two touches or a scale of 0 leave the base alone, which avoids a
    // division by zero.
    if (current > 0 && scale > 0)
        m_baseDistance = current / scale;
}

void UIPinchGestureRecognizer::touchesBegan(NSArray*, UIEvent*)
{
    // A third finger fails only a gesture that has not begun; a running one carries on with the
    // first two touches.
    if (trackedTouches().size() > 2 && state() == UIGestureRecognizerStatePossible) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    if (trackedTouches().size() == 2 && m_startDistance == 0) {
        m_startDistance = m_baseDistance = distance();
        m_previousTime = trackedTouches()[1]->timestamp();
    }
}

void UIPinchGestureRecognizer::touchesMoved(NSArray*, UIEvent*)
{
    if (trackedTouches().size() < 2 || m_baseDistance <= 0)
        return;
    CGFloat current = distance();
    double now = std::max(trackedTouches()[0]->timestamp(), trackedTouches()[1]->timestamp());
    CGFloat scale = current / m_baseDistance;
    if (now > m_previousTime)
        m_velocity = (scale - m_scale) / (now - m_previousTime);
    m_previousTime = now;
    m_scale = scale;
    if (state() == UIGestureRecognizerStatePossible) {
        // From a start of 100 points, 104 is still too little and 105 begins the gesture, with
        // scale already at 1.05.
        if (std::fabs(current - m_startDistance) >= hysteresis)
            setState(UIGestureRecognizerStateBegan);
    } else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UIPinchGestureRecognizer::touchesEnded(NSArray*, UIEvent*)
{
    if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
    else if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UIPinchGestureRecognizer::reset()
{
    m_scale = 1;
    m_velocity = 0;
    m_startDistance = m_baseDistance = 0;
    m_previousTime = 0;
}

void UIPinchGestureRecognizer::describe(objc::ClassBuilder<UIPinchGestureRecognizer>& b)
{
    b.property<&UIPinchGestureRecognizer::scale, &UIPinchGestureRecognizer::setScale>("scale");
    b.getter<&UIPinchGestureRecognizer::velocity>("velocity");
}
