#include "BVControlSubscription.h"

void BVControlSubscription::subscribe(NSObject* target, UIControl* control, BVEvent* event, SEL action, UIControlEvents events)
{
    unsubscribe(target, action, events);
    if (!control)
        return;
    // A leftover action on this control from an earlier touch goes too.
    control->removeTarget(target, action, events);
    control->addTarget(target, action, events);
    m_control = control;
    m_event = Ref<BVEvent>(event);
}

void BVControlSubscription::unsubscribe(NSObject* target, SEL action, UIControlEvents events)
{
    if (Ref<UIControl> control = m_control.lock())
        control->removeTarget(target, action, events);
    m_control = WeakPtr<UIControl>();
    m_event = nullptr;
}

BVEvent* BVControlSubscription::eventFromSender(const NSObject* sender) const
{
    Ref<UIControl> control = m_control.lock();
    return control && control.get() == sender ? m_event.get() : nullptr;
}

BVEvent* BVControlSubscription::takeEventFromSender(NSObject* target, NSObject* sender, SEL action, UIControlEvents events)
{
    if (BVEvent* event = eventFromSender(sender))
        return event;
    if (auto* control = objc_cast<UIControl>(sender))
        control->removeTarget(target, action, events);
    return nullptr;
}
