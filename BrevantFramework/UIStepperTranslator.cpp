#include "UIStepperTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UIStepper.h"

OBJC_IMPLEMENT_CLASS(UIStepperTranslator)

namespace {

const SEL kStepperTouchUp = "bvStepperTouchUp:"_sel;
// Only a tap that ends on the stepper changes its value.
constexpr UIControlEvents kStepperTouchUpEvents = UIControlEventTouchUpInside;

}

UIStepperTranslator::UIStepperTranslator()
    : m_subscription(this, kStepperTouchUp, kStepperTouchUpEvents)
{
}

bool UIStepperTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    return takeControlTouch<UIStepper>(event, eventOrder, [&](UIStepper* stepper) { subscribeStepper(stepper, event); });
}

void UIStepperTranslator::subscribeStepper(UIStepper* stepper, BVEvent* event)
{
    m_subscription.subscribe(stepper, event);
}

void UIStepperTranslator::unsubscribeStepper(UIStepper*)
{
    m_subscription.unsubscribe();
}

void UIStepperTranslator::bvStepperTouchUp(NSObject* sender)
{
    Ref<BVEvent> began(m_subscription.takeEventFromSender(sender));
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
