#pragma once

#include "BVEvent.h"
#include "UIControl.h"

// The one control a translator listens to while a touch on it lasts, with
// the touch sequence that began there. Actions from any other control are
// leftovers of an earlier touch and record nothing.
class BVControlSubscription {
public:
    // `target` is the translator that owns this subscription.
    BVControlSubscription(NSObject* target, SEL action, UIControlEvents events)
        : m_target(target)
        , m_action(action)
        , m_events(events)
    {
    }

    // Drops the previous control's action first, whichever control it was.
    void subscribe(UIControl* control, BVEvent* event);
    void unsubscribe();
    // The stored sequence when `sender` is the subscribed control; else null.
    BVEvent* eventFromSender(const NSObject* sender) const;
    // The same, removing the action from any other sender: it is left over
    // from an earlier touch.
    BVEvent* takeEventFromSender(NSObject* sender);

    UIControl* control() const { return m_control.lock().get(); }
    BVEvent* event() const { return m_event.get(); }

private:
    NSObject* m_target;
    SEL m_action;
    UIControlEvents m_events;
    WeakPtr<UIControl> m_control;
    Ref<BVEvent> m_event;
};
