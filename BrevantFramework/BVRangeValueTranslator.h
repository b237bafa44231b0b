#pragma once

#include "BVControlSubscription.h"
#include "BVTranslator.h"

// The translators of the range controls (slider, stepper): each takes the
// touches on a `Control`, listens to it for its touch-up action while the
// touch lasts, and then records the value the control has as
// "ios.range.setValue". A subclass names the action, the control events
// that send it, and registers the action.
template<typename Control>
class BVRangeValueTranslator : public BVTranslator {
public:
    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override
    {
        return takeControlTouch<Control>(event, eventOrder, [&](Control* control) { m_subscription.subscribe(control, event); });
    }

    BVEvent* event() const { return m_subscription.event(); }
    UIControl* subscribedControl() const { return m_subscription.control(); }

protected:
    BVRangeValueTranslator(SEL touchUp, UIControlEvents touchUpEvents)
        : m_subscription(this, touchUp, touchUpEvents)
    {
    }

    void subscribeControl(Control* control, BVEvent* event) { m_subscription.subscribe(control, event); }
    void unsubscribeControl() { m_subscription.unsubscribe(); }

    // The touch-up action: the subscribed control's value, then let it go.
    void recordValueOfSender(NSObject* sender)
    {
        Ref<BVEvent> began(m_subscription.takeEventFromSender(sender));
        auto* control = objc_cast<Control>(sender);
        if (!began || !control)
            return;
        recordRangeValue(began->element(), static_cast<double>(control->value()));
        m_subscription.unsubscribe();
    }

private:
    BVControlSubscription m_subscription;
};
