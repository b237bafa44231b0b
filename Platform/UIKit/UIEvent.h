/*
 * Declares an event as a list of touches plus a type, a timestamp and two attached objects that it
 * stores without interpreting. A single instance can serve many dispatches because its contents
 * are replaced through setters.
 */
#pragma once

#include "UIKitTypes.h"
#include "UITouch.h"

#include <vector>

// An event carrying touches. The application keeps one touches event that
// is cleared and refilled for every dispatch (`_touchesEvent`), with the
// platform's private names for doing so.
class UIEvent : public NSObject {
    OBJC_CLASS(UIEvent, NSObject)
public:
    UIEvent() = default;

    UIEventType type() const { return m_type; }
    void setType(UIEventType type) { m_type = type; }
    NSTimeInterval timestamp() const { return m_timestamp; }
    void setTimestamp(NSTimeInterval timestamp) { m_timestamp = timestamp; }

    Ref<NSArray> allTouches() const;
    // Refers to the live list, so clearing or adding touches changes what the caller sees and can
    // invalidate its iterators.
    const std::vector<Ref<UITouch>>& touchList() const { return m_touches; }
    Ref<NSArray> touchesForView(const UIView* view) const;
    Ref<NSArray> touchesForWindow(const UIWindow* window) const;
    Ref<NSArray> touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const;

    // Drops the touches but leaves the type, timestamp and attached objects, which keep their
    // previous values until they are set again.
    void clearTouches() { m_touches.clear(); }
    void addTouch(UITouch* touch, bool forDelayedDelivery);
    NSObject* hidEvent() const { return m_hidEvent.get(); }
    void setHIDEvent(NSObject* event) { m_hidEvent = event; }
    NSObject* gsEvent() const { return m_gsEvent.get(); }
    void setGSEvent(NSObject* event) { m_gsEvent = event; }

    static void describe(objc::ClassBuilder<UIEvent>& builder);

private:
    UIEventType m_type { UIEventTypeTouches };
    NSTimeInterval m_timestamp { 0 };
    std::vector<Ref<UITouch>> m_touches;
    Ref<NSObject> m_hidEvent;
    Ref<NSObject> m_gsEvent;
};
