#include "UIStepperTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UIStepper.h"

OBJC_IMPLEMENT_CLASS(UIStepperTranslator)

namespace {

const SEL kTouchUp = "bvStepperTouchUp:"_sel;
// Only a tap that ends on the stepper changes its value.
constexpr UIControlEvents kTouchUpEvents = UIControlEventTouchUpInside;

}

UIStepperTranslator::UIStepperTranslator() = default;

bool UIStepperTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    auto* stepper = objc_cast<UIStepper>(event->view());
    if (eventOrder == BVEventOrderAfterDispatch || !stepper)
        return false;
    if (beganOffer(event)) {
        subscribeStepper(stepper, event);
        return true;
    }
    return endedOffer(event) != nullptr;
}

void UIStepperTranslator::subscribeStepper(UIStepper* stepper, BVEvent* event)
{
    m_subscription.subscribe(this, stepper, event, kTouchUp, kTouchUpEvents);
}

void UIStepperTranslator::unsubscribeStepper(UIStepper*)
{
    m_subscription.unsubscribe(this, kTouchUp, kTouchUpEvents);
}

void UIStepperTranslator::bvStepperTouchUp(NSObject* sender)
{
    Ref<BVEvent> began(m_subscription.takeEventFromSender(this, sender, kTouchUp, kTouchUpEvents));
    auto* stepper = objc_cast<UIStepper>(sender);
    if (!began || !stepper)
        return;
    recordRangeValue(began->element(), stepper->value());
    unsubscribeStepper(stepper);
}

void UIStepperTranslator::describe(objc::ClassBuilder<UIStepperTranslator>& b)
{
    b.method<&UIStepperTranslator::bvStepperTouchUp>("bvStepperTouchUp:");
}
