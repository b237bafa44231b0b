/*
 * Turns the movement of a group of fingers into one translation and velocity. Each touch callback
 * compares the fingers' centroid with the one stored by the callback before; moves add the
 * difference to the translation, while a finger joining or lifting only resets the stored
 * centroid. The sums are kept in window coordinates and converted to a view's on request. reset
 * clears them between gestures.
 */
#include "UIPanGestureRecognizer.h"

#include "ClassBuilder.h"
#include "UIWindow.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UIPanGestureRecognizer)

void UIPanGestureRecognizer::setMinimumNumberOfTouches(NSUInteger count)
{
    m_minimumTouches = count;
}

void UIPanGestureRecognizer::setMaximumNumberOfTouches(NSUInteger count)
{
    m_maximumTouches = count;
}

namespace {

// Yields 0 for an empty list.
double latestTimestamp(const std::vector<Ref<UITouch>>& touches)
{
    double latest = 0;
    for (auto& touch : touches)
        latest = std::max(latest, touch->timestamp());
    return latest;
}

}

CGPoint UIPanGestureRecognizer::centroidWithout(NSArray* lifting) const
{
    CGPoint sum {};
    int count = 0;
    for (auto& touch : trackedTouches()) {
        // Lifting fingers are still among the tracked touches when touchesEnded runs, so they have
        // to be skipped by hand.
        if (lifting && lifting->containsObject(touch.get()))
            continue;
        sum.x += touch->locationInWindow().x;
        sum.y += touch->locationInWindow().y;
        ++count;
    }
    // With no finger left to average, the last centroid stands, which also avoids a division by
    // zero.
    return count ? CGPoint { sum.x / count, sum.y / count } : m_previousCentroid;
}

void UIPanGestureRecognizer::setTranslation(CGPoint translation, const UIView* view)
{
    if (!view) {
        m_translation = translation;
        return;
    }
    // The window vector that reads as `translation` in the view.
    UIWindow* window = view->window();
    // Converting both the zero point and the end point and subtracting them cancels the view's
    // position, leaving only its scale and rotation. In a view drawn at double size, (5, 0)
    // becomes (10, 0) in the window.
    CGPoint origin = view->convertPointToView(CGPointZero, window);
    CGPoint end = view->convertPointToView(translation, window);
    m_translation = { end.x - origin.x, end.y - origin.y };
}

void UIPanGestureRecognizer::touchesBegan(NSArray*, UIEvent*)
{
    // Too many fingers fail the gesture only before it has begun; a pan under way goes on when
    // more join.
    if (trackedTouches().size() > m_maximumTouches && state() == UIGestureRecognizerStatePossible) {
        setState(UIGestureRecognizerStateFailed);
        return;
    }
    // A finger joining moves the centroid without panning.
    m_previousCentroid = centroidWithout(nullptr);
    m_previousTime = latestTimestamp(trackedTouches());
}

void UIPanGestureRecognizer::touchesMoved(NSArray*, UIEvent*)
{
    CGPoint centroid = centroidWithout(nullptr);
    double now = latestTimestamp(trackedTouches());
    CGPoint delta { centroid.x - m_previousCentroid.x, centroid.y - m_previousCentroid.y };
    m_translation.x += delta.x;
    m_translation.y += delta.y;
    double elapsed = now - m_previousTime;
    // Two events with the same timestamp keep the former velocity instead of dividing by zero. A
    // move of (6, 8) in 0.02 seconds gives (300, 400) points per second.
    if (elapsed > 0)
        m_velocity = { delta.x / elapsed, delta.y / elapsed };
    m_previousCentroid = centroid;
    m_previousTime = now;

    NSUInteger count = trackedTouches().size();
    if (state() == UIGestureRecognizerStatePossible) {
        // The distance is measured on the summed translation, not on one move: (3, 4) twice gives
        // (6, 8), whose length of 10 is just enough to begin.
        if (count >= m_minimumTouches && count <= m_maximumTouches && std::hypot(m_translation.x, m_translation.y) >= hysteresis)
            setState(UIGestureRecognizerStateBegan);
    } else if (state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged) {
        setState(UIGestureRecognizerStateChanged);
    }
}

void UIPanGestureRecognizer::touchesEnded(NSArray* touches, UIEvent*)
{
    // The count is unsigned, so the min stops the subtraction from wrapping below zero.
    NSUInteger remaining = trackedTouches().size() - std::min<NSUInteger>(trackedTouches().size(), touches->count());
    // The remaining fingers start from their own centroid. With fingers at x 100 and 200 the
    // centroid is 150; when the second lifts it becomes 100, and without this line the next move
    // would add a jump of -50.
    m_previousCentroid = centroidWithout(touches);
    bool active = state() == UIGestureRecognizerStateBegan || state() == UIGestureRecognizerStateChanged;
    // A pan under way ends as soon as fewer than the minimum remain, but one that has not begun
    // fails only when the last finger lifts.
    if (remaining == 0 || (active && remaining < m_minimumTouches))
        setState(active ? UIGestureRecognizerStateEnded : UIGestureRecognizerStateFailed);
}

void UIPanGestureRecognizer::reset()
{
    // The previous centroid needs no clearing, because touchesBegan stores a new one.
    m_translation = {};
    m_velocity = {};
    m_previousTime = 0;
}

namespace {

// These wrappers take the view as a plain object, as the selectors pass it, and cast it before
// calling the typed methods.
CGPoint translationIn(NSObject* self, SEL, NSObject* view) { return static_cast<UIPanGestureRecognizer*>(self)->translationInView(objc_cast<UIView>(view)); }
void setTranslationIn(NSObject* self, SEL, CGPoint translation, NSObject* view)
{
    static_cast<UIPanGestureRecognizer*>(self)->setTranslation(translation, objc_cast<UIView>(view));
}
CGPoint velocityIn(NSObject* self, SEL, NSObject* view) { return static_cast<UIPanGestureRecognizer*>(self)->velocityInView(objc_cast<UIView>(view)); }

}

void UIPanGestureRecognizer::describe(objc::ClassBuilder<UIPanGestureRecognizer>& b)
{
    b.property<&UIPanGestureRecognizer::minimumNumberOfTouches, &UIPanGestureRecognizer::setMinimumNumberOfTouches>("minimumNumberOfTouches");
    b.property<&UIPanGestureRecognizer::maximumNumberOfTouches, &UIPanGestureRecognizer::setMaximumNumberOfTouches>("maximumNumberOfTouches");
    b.method("translationInView:", objc::imp(&translationIn));
    b.method("setTranslation:inView:", objc::imp(&setTranslationIn));
    b.method("velocityInView:", objc::imp(&velocityIn));
}
