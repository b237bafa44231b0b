/*
 * Answers questions about which touches of an event belong to a given view, window or gesture
 * recognizer. The queries share one filter over the event's touch list, and each result is a new
 * array in the order the touches were added. A dispatch clears the list, adds its touches and then
 * queries; arrays handed out earlier keep their contents when the list is cleared. The
 * registration at the end exposes these operations as runtime messages.
 */
#include "UIEvent.h"

#include "ClassBuilder.h"
#include "UIGestureRecognizer.h"
#include "UIWindow.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIEvent)

namespace {

// Copies the references that pass the test into a new array, which is empty rather than null when
// nothing matches.
template<typename Keep>
Ref<NSArray> touchesWhere(const std::vector<Ref<UITouch>>& touches, Keep keep)
{
    std::vector<Ref<NSObject>> found;
    for (auto& touch : touches) {
        if (keep(touch.get()))
            found.emplace_back(touch);
    }
    return make<NSArray>(std::move(found));
}

}

Ref<NSArray> UIEvent::allTouches() const
{
    return touchesWhere(m_touches, [](UITouch*) { return true; });
}

Ref<NSArray> UIEvent::touchesForView(const UIView* view) const
{
    return touchesWhere(m_touches, [view](UITouch* touch) { return touch->view() == view; });
}

Ref<NSArray> UIEvent::touchesForWindow(const UIWindow* window) const
{
    return touchesWhere(m_touches, [window](UITouch* touch) { return touch->window() == window; });
}

Ref<NSArray> UIEvent::touchesForGestureRecognizer(const UIGestureRecognizer* recognizer) const
{
    // A touch can be tracked by several recognizers, so the test searches the touch's own list
    // instead of comparing one owner.
    return touchesWhere(m_touches, [recognizer](UITouch* touch) {
        auto& list = touch->recognizers();
        return std::find(list.begin(), list.end(), recognizer) != list.end();
    });
}

// Null and already listed touches are ignored, so adding the same touch twice leaves one entry.
// The delivery flag has no effect here.
void UIEvent::addTouch(UITouch* touch, bool)
{
    if (touch && std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
        m_touches.emplace_back(touch);
}

namespace {

// Messages carry plain object pointers, so these adapters cast the argument to the type that the
// typed query expects.
Ref<NSObject> touchesForViewOf(NSObject* self, SEL, NSObject* view) { return static_cast<UIEvent*>(self)->touchesForView(objc_cast<UIView>(view)); }
Ref<NSObject> touchesForWindowOf(NSObject* self, SEL, NSObject* window) { return static_cast<UIEvent*>(self)->touchesForWindow(objc_cast<UIWindow>(window)); }
Ref<NSObject> touchesForRecognizerOf(NSObject* self, SEL, NSObject* recognizer)
{
    return static_cast<UIEvent*>(self)->touchesForGestureRecognizer(objc_cast<UIGestureRecognizer>(recognizer));
}

}

void UIEvent::describe(objc::ClassBuilder<UIEvent>& b)
{
    b.getter<&UIEvent::type>("type");
    b.getter<&UIEvent::timestamp>("timestamp");
    b.getter<&UIEvent::allTouches>("allTouches");
    b.method("touchesForView:", objc::imp(&touchesForViewOf));
    b.method("touchesForWindow:", objc::imp(&touchesForWindowOf));
    b.method("touchesForGestureRecognizer:", objc::imp(&touchesForRecognizerOf));
    b.method<&UIEvent::clearTouches>("_clearTouches");
    b.method<&UIEvent::addTouch>("_addTouch:forDelayedDelivery:");
    b.method<&UIEvent::setHIDEvent>("_setHIDEvent:");
    b.getter<&UIEvent::hidEvent>("_hidEvent");
    b.method<&UIEvent::setGSEvent>("_setGSEvent:");
    b.getter<&UIEvent::gsEvent>("_gsEvent");
    b.method<&UIEvent::setTimestamp>("_setTimestamp:");
}
