#include "UIStepperTranslator.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIStepperTranslator)

// Only a tap that ends on the stepper changes its value.
UIStepperTranslator::UIStepperTranslator()
    : BVRangeValueTranslator("bvStepperTouchUp:"_sel, UIControlEventTouchUpInside)
{
}

void UIStepperTranslator::describe(objc::ClassBuilder<UIStepperTranslator>& b)
{
    b.method<&UIStepperTranslator::bvStepperTouchUp>("bvStepperTouchUp:");
}
