/*
 * Pairs one target-action registration with the event of the current touch, so that an arriving
 * action can be matched to the control it belongs to.
 */
#include "BVControlSubscription.h"

void BVControlSubscription::subscribe(UIControl* control, BVEvent* event)
{
    unsubscribe();
    if (!control)
        return;
    // A leftover action on this control from an earlier touch goes too.
    control->removeTarget(m_target, m_action, m_events);
    control->addTarget(m_target, m_action, m_events);
    m_control = control;
    m_event = Ref<BVEvent>(event);
}

void BVControlSubscription::unsubscribe()
{
    // The control is held weakly; one that is already gone needs no removal.
    if (Ref<UIControl> control = m_control.lock())
        control->removeTarget(m_target, m_action, m_events);
    m_control = WeakPtr<UIControl>();
    m_event = nullptr;
}

BVEvent* BVControlSubscription::eventFromSender(const NSObject* sender) const
{
    Ref<UIControl> control = m_control.lock();
    // A control that is gone matches no sender, not even a null one.
    return control && control.get() == sender ? m_event.get() : nullptr;
}

BVEvent* BVControlSubscription::takeEventFromSender(NSObject* sender)
{
    if (BVEvent* event = eventFromSender(sender))
        return event;
    if (auto* control = objc_cast<UIControl>(sender))
        control->removeTarget(m_target, m_action, m_events);
    return nullptr;
}
