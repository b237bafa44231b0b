/*
 * Holds the state of one touch and offers it to callers that work through selectors. Positions are
 * stored in window coordinates and converted on request, through the touch's window. The
 * recognizer list and the delivery flags are kept apart from the attributes: the setters leave
 * them alone, and resetDelivery clears both.
 */
#include "UITouch.h"

#include "ClassBuilder.h"
#include "UIGestureRecognizer.h"
#include "UIWindow.h"

OBJC_IMPLEMENT_CLASS(UITouch)

void UITouch::setIsTap(bool isTap)
{
    m_isTap = isTap;
}

void UITouch::setPhase(UITouchPhase phase)
{
    m_phase = phase;
}

void UITouch::setTimestamp(NSTimeInterval timestamp)
{
    m_timestamp = timestamp;
}

void UITouch::setTapCount(NSUInteger count)
{
    m_tapCount = count;
}

void UITouch::setWindow(UIWindow* window)
{
    m_window = window;
}

void UITouch::setView(UIView* view)
{
    m_view = view;
}

void UITouch::setGestureView(UIView* view)
{
    m_gestureView = view;
}

void UITouch::setLocationInWindow(CGPoint location, bool resetPrevious)
{
    // The old location has to be saved before it is overwritten. Going from (10, 10) to (15, 10)
    // leaves (10, 10) as the previous one; with resetPrevious both become (15, 10), so no movement
    // shows.
    m_previousLocationInWindow = resetPrevious ? location : m_locationInWindow;
    m_locationInWindow = location;
}

CGPoint UITouch::locationInView(const UIView* view) const
{
    // Without a window there is nothing to convert from, so the stored point is returned even when
    // a view was given.
    if (!view || !m_window)
        return m_locationInWindow;
    return view->convertPointFromView(m_locationInWindow, m_window.get());
}

CGPoint UITouch::previousLocationInView(const UIView* view) const
{
    if (!view || !m_window)
        return m_previousLocationInWindow;
    return view->convertPointFromView(m_previousLocationInWindow, m_window.get());
}

Ref<NSArray> UITouch::gestureRecognizers() const
{
    // A snapshot: later changes to the recognizer list do not show in the returned array.
    return make<NSArray>(std::vector<Ref<NSObject>>(m_recognizers.begin(), m_recognizers.end()));
}

std::string UITouch::description() const
{
    return objc::format("<UITouch: %p; phase = %ld; tap count = %lu; location in window = %s>", this, static_cast<long>(m_phase), m_tapCount,
        NSStringFromCGPoint(m_locationInWindow).c_str());
}

namespace {

CGPoint touchLocationIn(NSObject* self, SEL, NSObject* view) { return static_cast<UITouch*>(self)->locationInView(objc_cast<UIView>(view)); }
CGPoint previousLocationIn(NSObject* self, SEL, NSObject* view) { return static_cast<UITouch*>(self)->previousLocationInView(objc_cast<UIView>(view)); }

}

void UITouch::describe(objc::ClassBuilder<UITouch>& b)
{
    b.property<&UITouch::window, &UITouch::setWindow>("window");
    b.property<&UITouch::view, &UITouch::setView>("view");
    b.property<&UITouch::gestureView, &UITouch::setGestureView>("gestureView");
    b.property<&UITouch::phase, &UITouch::setPhase>("phase");
    b.property<&UITouch::tapCount, &UITouch::setTapCount>("tapCount");
    b.property<&UITouch::timestamp, &UITouch::setTimestamp>("timestamp");
    b.property<&UITouch::isTap, &UITouch::setIsTap>("isTap", { .setter = "setIsTap:" });
    b.getter<&UITouch::isFirstTouchForView>("_isFirstTouchForView");
    b.method<&UITouch::setIsFirstTouchForView>("_setIsFirstTouchForView:");
    b.method<&UITouch::setLocationInWindow>("_setLocationInWindow:resetPrevious:");
    b.method<&UITouch::setHidEvent>("_setHidEvent:");
    b.getter<&UITouch::hidEvent>("_hidEvent");
    b.getter<&UITouch::gestureRecognizers>("gestureRecognizers");
    b.method("locationInView:", objc::imp(&touchLocationIn));
    b.method("previousLocationInView:", objc::imp(&previousLocationIn));
    b.ivar<&UITouch::m_locationInWindow>("_locationInWindow");
    b.ivar<&UITouch::m_previousLocationInWindow>("_previousLocationInWindow");
}

void UITouch::resetDelivery()
{
    // Recognizers are dropped here without being told. A caller whose recognizers may still track
    // the touch has to untrack it first, while the list exists, as UITouchDelivery::reset does.
    m_delivery = {};
    m_recognizers.clear();
}
