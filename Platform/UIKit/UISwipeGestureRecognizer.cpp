/*
 * Judges a swipe by how far the centre of the touches has moved from where it started.
 * touchesBegan sets the starting time and point, touchesMoved tests the distance against each
 * allowed direction, and the gesture ends as recognized or failed. Lifting a finger before
 * recognition fails it.
 */
#include "UISwipeGestureRecognizer.h"

#include "ClassBuilder.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UISwipeGestureRecognizer)

void UISwipeGestureRecognizer::setDirection(UISwipeGestureRecognizerDirection direction)
{
    m_direction = direction;
}

void UISwipeGestureRecognizer::setNumberOfTouchesRequired(NSUInteger touches)
{
    // Zero becomes 1, as a swipe needs at least one finger.
    m_touchesRequired = touches ? touches : 1;
}

void UISwipeGestureRecognizer::touchesBegan(NSArray* touches, UIEvent*)
{
    if (trackedTouches().size() > m_touchesRequired) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // The time limit runs from the first finger, but the start point is taken again for each one
    // that lands, because a new finger shifts the centroid without any movement.
    if (!m_started) {
        m_started = true;
        m_startTime = static_cast<UITouch*>(touches->firstObject())->timestamp();
    }
    m_start = centroidInWindow();
}

void UISwipeGestureRecognizer::touchesMoved(NSArray* touches, UIEvent*)
{
    if (state() != UIGestureRecognizerStatePossible || trackedTouches().size() != m_touchesRequired)
        return;
    if (static_cast<UITouch*>(touches->firstObject())->timestamp() - m_startTime > maximumDuration) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    CGPoint now = centroidInWindow();
    CGFloat dx = now.x - m_start.x;
    CGFloat dy = now.y - m_start.y;
    struct Axis {
        UISwipeGestureRecognizerDirection direction;
        CGFloat along;
        CGFloat across;
    };
    // Each row restates the move as seen from one direction: along is negative when the fingers go
    // the opposite way.
    const Axis axes[] = {
        { UISwipeGestureRecognizerDirectionRight, dx, dy },
        { UISwipeGestureRecognizerDirectionLeft, -dx, dy },
        { UISwipeGestureRecognizerDirectionDown, dy, dx },
        { UISwipeGestureRecognizerDirectionUp, -dy, dx },
    };
    bool mainlyAllowed = false;
    for (const Axis& axis : axes) {
        if (!(m_direction & axis.direction))
            continue;
        // A move of 80 right and 30 down passes the slant test, as 30 ≤ 40; with 50 down it does
        // not.
        if (axis.along >= minimumDistance && std::fabs(axis.across) <= axis.along * 0.5) {
            setState(UIGestureRecognizerStateRecognized);
            return;
        }
        if (axis.along > std::fabs(axis.across))
            mainlyAllowed = true;
    }
    // A move that mainly follows an allowed direction may still be short or slanted and stays
    // possible; others fail once they have gone far enough.
    if (!mainlyAllowed && std::hypot(dx, dy) >= failureDistance)
        setState(UIGestureRecognizerStateFailed);
}

void UISwipeGestureRecognizer::touchesEnded(NSArray*, UIEvent*)
{
    if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
}

void UISwipeGestureRecognizer::describe(objc::ClassBuilder<UISwipeGestureRecognizer>& b)
{
    b.property<&UISwipeGestureRecognizer::direction, &UISwipeGestureRecognizer::setDirection>("direction");
    b.property<&UISwipeGestureRecognizer::numberOfTouchesRequired, &UISwipeGestureRecognizer::setNumberOfTouchesRequired>("numberOfTouchesRequired");
}
