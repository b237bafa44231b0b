/*
 * Counts taps across several rounds of touches and sets the recognizer's state. Each round tracks
 * the most fingers seen down at once; when the last finger lifts, the round either counts as a
 * tap, completes the gesture or fails it. Between taps a timer limits the wait, and the next touch
 * stops it. The location of the first touch is kept for the whole sequence.
 */
#include "UITapGestureRecognizer.h"

#include "ClassBuilder.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UITapGestureRecognizer)

void UITapGestureRecognizer::setNumberOfTapsRequired(NSUInteger taps)
{
    m_tapsRequired = taps ? taps : 1;
}

void UITapGestureRecognizer::setNumberOfTouchesRequired(NSUInteger touches)
{
    m_touchesRequired = touches ? touches : 1;
}

void UITapGestureRecognizer::touchesBegan(NSArray*, UIEvent*)
{
    stopTimer();
    // Keeps the highest count of the round, so fingers may come down one after another and lift
    // separately.
    m_touchesThisTap = std::max<NSUInteger>(m_touchesThisTap, trackedTouches().size());
    if (m_touchesThisTap > m_touchesRequired) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    CGPoint location = centroidInWindow();
    if (!m_hasFirstLocation) {
        m_firstLocation = location;
        // Set once per sequence, so later taps are measured from the first one and a row of small
        // shifts cannot wander off.
        m_hasFirstLocation = true;
    } else if (std::hypot(location.x - m_firstLocation.x, location.y - m_firstLocation.y) > allowableMovement) {
        setState(UIGestureRecognizerStateFailed);
    }
}

void UITapGestureRecognizer::touchesMoved(NSArray* touches, UIEvent*)
{
    for (auto& object : *touches) {
        auto* touch = static_cast<UITouch*>(object.get());
        CGPoint location = touch->locationInWindow();
        if (std::hypot(location.x - m_firstLocation.x, location.y - m_firstLocation.y) > allowableMovement) {
            setState(UIGestureRecognizerStateFailed);
            return;
        }
    }
}

void UITapGestureRecognizer::touchesEnded(NSArray* touches, UIEvent*)
{
    // The tap is complete when the last of its fingers lifts.
    if (trackedTouches().size() > touches->count())
        return;
    // Catches too few fingers, which can only be judged once all have lifted.
    if (m_touchesThisTap != m_touchesRequired) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // The next tap counts its fingers afresh, while m_taps carries on.
    m_touchesThisTap = 0;
    if (++m_taps >= m_tapsRequired) {
        setState(UIGestureRecognizerStateRecognized);
        return;
    }
    startTimer(maximumTapInterval, [this] {
        // The gesture may have been settled in the meantime, so only a still undecided one is
        // failed.
        if (state() == UIGestureRecognizerStatePossible)
            setState(UIGestureRecognizerStateFailed);
    });
}

void UITapGestureRecognizer::reset()
{
    // Clears the progress of the sequence only; the required counts are settings and stay.
    m_taps = 0;
    m_touchesThisTap = 0;
    m_hasFirstLocation = false;
}

void UITapGestureRecognizer::describe(objc::ClassBuilder<UITapGestureRecognizer>& b)
{
    b.property<&UITapGestureRecognizer::numberOfTapsRequired, &UITapGestureRecognizer::setNumberOfTapsRequired>("numberOfTapsRequired");
    b.property<&UITapGestureRecognizer::numberOfTouchesRequired, &UITapGestureRecognizer::setNumberOfTouchesRequired>("numberOfTouchesRequired");
}
