/*
 * Decides a press by a race between a timer and the touches. Once enough fingers are down,
 * touchesBegan records their centre and starts the timer; if that fires before too much movement
 * or a lift, the gesture begins. From then on movement reports a change without a distance limit,
 * and a lift ends it. m_started prevents a second timer until reset clears it.
 */
#include "UILongPressGestureRecognizer.h"

#include "ClassBuilder.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UILongPressGestureRecognizer)

void UILongPressGestureRecognizer::setNumberOfTouchesRequired(NSUInteger touches)
{
    // Zero is raised to 1, since with 0 the first finger would already count as one too many and
    // fail the gesture.
    m_touchesRequired = touches ? touches : 1;
}

void UILongPressGestureRecognizer::setMinimumPressDuration(double duration)
{
    m_minimumPressDuration = duration;
}

void UILongPressGestureRecognizer::setAllowableMovement(CGFloat movement)
{
    m_allowableMovement = movement;
}

void UILongPressGestureRecognizer::touchesBegan(NSArray*, UIEvent*)
{
    if (state() != UIGestureRecognizerStatePossible)
        return;
    if (trackedTouches().size() > m_touchesRequired) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    if (trackedTouches().size() == m_touchesRequired && !m_started) {
        m_started = true;
        m_start = centroidInWindow();
        startTimer(m_minimumPressDuration, [this] {
            // Movement or a lift may have failed the gesture while the timer ran, so the state is
            // checked again.
            if (state() == UIGestureRecognizerStatePossible)
                setState(UIGestureRecognizerStateBegan);
        });
    }
}

void UILongPressGestureRecognizer::touchesMoved(NSArray*, UIEvent*)
{
    if (state() == UIGestureRecognizerStatePossible) {
        CGPoint location = centroidInWindow();
        // The distance is a straight line from the start: 6 across and 8 down is 10, which the
        // default limit still allows.
        if (m_started && std::hypot(location.x - m_start.x, location.y - m_start.y) > m_allowableMovement)
            setState(UIGestureRecognizerStateFailed);
    } else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UILongPressGestureRecognizer::touchesEnded(NSArray*, UIEvent*)
{
    if (state() == UIGestureRecognizerStatePossible)
        setState(UIGestureRecognizerStateFailed);
    else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged)
        setState(UIGestureRecognizerStateEnded);
}

void UILongPressGestureRecognizer::describe(objc::ClassBuilder<UILongPressGestureRecognizer>& b)
{
    b.property<&UILongPressGestureRecognizer::minimumPressDuration, &UILongPressGestureRecognizer::setMinimumPressDuration>("minimumPressDuration");
    b.property<&UILongPressGestureRecognizer::allowableMovement, &UILongPressGestureRecognizer::setAllowableMovement>("allowableMovement");
    b.property<&UILongPressGestureRecognizer::numberOfTouchesRequired, &UILongPressGestureRecognizer::setNumberOfTouchesRequired>("numberOfTouchesRequired");
}
