/*
 * Turns touches on a view into control events and delivers them to registered target and action
 * pairs. The touch handlers update the tracking, inside and highlight flags, then pass a mask of
 * events to sendEvents, which picks the matching entries. Each match goes through sendAction, a
 * runtime message that by default reaches sendActionImpl and then the application object. Targets
 * are held weakly, so registering one does not keep it alive.
 */
#include "UIControl.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSNull.h"
#include "UIApplication.h"
#include "UIEvent.h"

OBJC_IMPLEMENT_CLASS(UIControl)

UIControl::UIControl(CGRect frame, Ref<CALayer> layer)
    : UIView(frame, std::move(layer))
{
}

void UIControl::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void UIControl::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
}

void UIControl::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

UIControlState UIControl::state() const
{
    // Built from the flags on each call, so states can combine, such as selected and disabled at
    // once; with no flag set it is the normal state.
    UIControlState state = UIControlStateNormal;
    if (m_highlighted)
        state |= UIControlStateHighlighted;
    if (!m_enabled)
        state |= UIControlStateDisabled;
    if (m_selected)
        state |= UIControlStateSelected;
    return state;
}

void UIControl::addTarget(NSObject* target, SEL action, UIControlEvents events)
{
    // An entry must have a selector and at least one event; removeTarget likewise drops entries
    // whose mask has become empty.
    if (!action || !events)
        return;
    for (auto& entry : m_actions) {
        // Registering the same pair again widens its mask instead of adding an entry, so an action
        // is not sent twice for one event. Comparing hasTarget keeps an entry made without a
        // target apart from one whose target has since been destroyed.
        if (entry.action == action && entry.hasTarget == (target != nullptr) && entry.target.refersTo(target)) {
            entry.events |= events;
            return;
        }
    }
    m_actions.push_back({ WeakPtr<NSObject>(target), target != nullptr, action, events });
}

void UIControl::removeTarget(NSObject* target, SEL action, UIControlEvents events)
{
    for (auto& entry : m_actions) {
        // A null target or selector matches any, so passing null for both takes the given events
        // away from every entry.
        if ((!target || entry.target.refersTo(target)) && (!action || entry.action == action))
            entry.events &= ~events;
    }
    // Done after the loop, because erasing inside it would invalidate the iteration.
    std::erase_if(m_actions, [](const Action& entry) { return entry.events == 0; });
}

Ref<NSArray> UIControl::allTargets() const
{
    std::vector<Ref<NSObject>> targets;
    for (auto& entry : m_actions) {
        // An entry without a target is reported as NSNull, while one whose target is gone locks to
        // null and is left out. Each target is listed once.
        Ref<NSObject> target = entry.hasTarget ? entry.target.lock() : Ref<NSObject>(NSNull::null());
        if (target && std::find(targets.begin(), targets.end(), target) == targets.end())
            targets.push_back(target);
    }
    return make<NSArray>(std::move(targets));
}

UIControlEvents UIControl::allControlEvents() const
{
    UIControlEvents all = 0;
    for (auto& entry : m_actions)
        all |= entry.events;
    return all;
}

Ref<NSArray> UIControl::actionsForTarget(NSObject* target, UIControlEvents event) const
{
    std::vector<Ref<NSObject>> names;
    for (auto& entry : m_actions) {
        // Null here means the entries registered without a target, not any target as in
        // removeTarget.
        bool sameTarget = target ? entry.target.refersTo(target) : !entry.hasTarget;
        if (sameTarget && (entry.events & event))
            names.push_back(NSString::create(sel_getName(entry.action)));
    }
    // No match gives null, not an empty array.
    return names.empty() ? nullptr : make<NSArray>(std::move(names));
}

void UIControl::sendActionsForControlEvents(UIControlEvents events)
{
    sendEvents(events, nullptr);
}

void UIControl::sendEvents(UIControlEvents events, UIEvent* event)
{
    // An action may release the last outside reference to this control, which is still in use
    // until the loop ends.
    KeepAlive keep(this);
    // Loops over a copy because actions may add or remove targets. Such changes count from the
    // next send; an entry removed midway is still visited in this one.
    for (auto& entry : std::vector<Action>(m_actions)) {
        // One shared bit is enough, and an entry fires once per send even if several of its events
        // are in the mask.
        if (!(entry.events & events))
            continue;
        Ref<NSObject> target = entry.target.lock();
        // Without this, an entry whose target is gone would be sent with a null target, as if it
        // had been registered without one.
        if (entry.hasTarget && !target)
            continue;
        sendAction(entry.action, target.get(), event);
    }
}

void UIControl::sendAction(SEL action, NSObject* target, UIEvent* event)
{
    // Sent as a message rather than called directly, so that a runtime subclass overriding this
    // selector can intercept every action.
    msgSend(this, "sendAction:to:forEvent:"_sel, action, target, event);
}

void UIControl::sendActionImpl(SEL action, NSObject* target, UIEvent* event)
{
    UIApplication::sharedApplication()->sendAction(action, target, this, event);
}

// By default a control tracks a touch for as long as it lasts; subclasses return false to stop
// being consulted.
bool UIControl::beginTrackingWithTouch(UITouch*, UIEvent*) { return true; }
bool UIControl::continueTrackingWithTouch(UITouch*, UIEvent*) { return true; }
void UIControl::endTrackingWithTouch(UITouch*, UIEvent*) { }
void UIControl::cancelTrackingWithEvent(UIEvent*) { }

bool UIControl::isInsideForTracking(CGPoint point) const
{
    // A negative inset enlarges the bounds by touchSlop on each side, so a finger slightly outside
    // still counts as inside.
    return CGRectContainsPoint(CGRectInset(bounds(), -touchSlop, -touchSlop), point);
}

void UIControl::touchesBeganImpl(NSArray* touches, UIEvent* event)
{
    // Only the first touch of the set is followed.
    auto* touch = static_cast<UITouch*>(touches->firstObject());
    if (!m_enabled || !touch)
        return;
    KeepAlive keep(this);
    m_touchInside = true;
    // A false answer stops only the later tracking calls; highlighting and control events go on
    // regardless.
    m_tracking = beginTrackingWithTouch(touch, event);
    setHighlighted(true);
    UIControlEvents events = UIControlEventTouchDown;
    // A second quick tap sends both bits in one mask, so an action registered for both runs once.
    if (touch->tapCount() > 1)
        events |= UIControlEventTouchDownRepeat;
    sendEvents(events, event);
}

void UIControl::touchesMovedImpl(NSArray* touches, UIEvent* event)
{
    auto* touch = static_cast<UITouch*>(touches->firstObject());
    if (!m_enabled || !touch)
        return;
    KeepAlive keep(this);
    // Saved before the update so that a crossing can be noticed. The move that leaves sends drag
    // outside with drag exit; the next one outside sends drag outside alone.
    bool wasInside = m_touchInside;
    m_touchInside = isInsideForTracking(touch->locationInView(this));
    // Once tracking has become false it stays so until a new touch begins.
    if (m_tracking)
        m_tracking = continueTrackingWithTouch(touch, event);
    setHighlighted(m_touchInside);
    UIControlEvents events = m_touchInside ? UIControlEventTouchDragInside : UIControlEventTouchDragOutside;
    if (wasInside != m_touchInside)
        events |= m_touchInside ? UIControlEventTouchDragEnter : UIControlEventTouchDragExit;
    sendEvents(events, event);
}

void UIControl::touchesEndedImpl(NSArray* touches, UIEvent* event)
{
    auto* touch = static_cast<UITouch*>(touches->firstObject());
    if (!m_enabled || !touch)
        return;
    KeepAlive keep(this);
    // Worked out again from where the finger lifts, which decides between touch up inside and
    // touch up outside.
    m_touchInside = isInsideForTracking(touch->locationInView(this));
    if (m_tracking)
        endTrackingWithTouch(touch, event);
    m_tracking = false;
    setHighlighted(false);
    sendEvents(m_touchInside ? UIControlEventTouchUpInside : UIControlEventTouchUpOutside, event);
    // Reset after the events are sent, so actions can still read whether the touch ended inside;
    // tracking and highlight are already cleared by then.
    m_touchInside = false;
}

void UIControl::touchesCancelledImpl(NSArray*, UIEvent* event)
{
    if (!m_enabled)
        return;
    KeepAlive keep(this);
    // A control that had stopped tracking is not told of the cancellation through this hook, but
    // the cancel event is still sent.
    if (m_tracking)
        cancelTrackingWithEvent(event);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendEvents(UIControlEventTouchCancel, event);
}

namespace {

// Adapters with the argument list the runtime passes, self and selector first, forwarding to the
// C++ methods.
void addTargetOf(NSObject* self, SEL, NSObject* target, SEL action, unsigned long events) { static_cast<UIControl*>(self)->addTarget(target, action, events); }
void removeTargetOf(NSObject* self, SEL, NSObject* target, SEL action, unsigned long events) { static_cast<UIControl*>(self)->removeTarget(target, action, events); }
Ref<NSObject> actionsOf(NSObject* self, SEL, NSObject* target, unsigned long event) { return static_cast<UIControl*>(self)->actionsForTarget(target, event); }

}

void UIControl::describe(objc::ClassBuilder<UIControl>& b)
{
    b.property<&UIControl::isEnabled, &UIControl::setEnabled>("enabled", { .getter = "isEnabled" });
    b.property<&UIControl::isSelected, &UIControl::setSelected>("selected", { .getter = "isSelected" });
    b.property<&UIControl::isHighlighted, &UIControl::setHighlighted>("highlighted", { .getter = "isHighlighted" });
    // Tracking, touch inside and state have no setters here, as they follow from touches and the
    // other flags.
    b.property<&UIControl::isTracking>("tracking", { .getter = "isTracking" });
    b.property<&UIControl::isTouchInside>("touchInside", { .getter = "isTouchInside" });
    b.property<&UIControl::state>("state");
    b.method("addTarget:action:forControlEvents:", objc::imp(&addTargetOf));
    b.method("removeTarget:action:forControlEvents:", objc::imp(&removeTargetOf));
    b.method("actionsForTarget:forControlEvent:", objc::imp(&actionsOf));
    b.getter<&UIControl::allTargets>("allTargets");
    b.getter<&UIControl::allControlEvents>("allControlEvents");
    b.method<&UIControl::sendActionsForControlEvents>("sendActionsForControlEvents:");
    // The Impl method is registered under this selector; registering sendAction itself would make
    // it message itself without end.
    b.method<&UIControl::sendActionImpl>("sendAction:to:forEvent:");
}
