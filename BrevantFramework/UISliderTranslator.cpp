#include "UISliderTranslator.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UISliderTranslator)

// A release outside or a cancelled touch leaves a value too.
UISliderTranslator::UISliderTranslator()
    : BVRangeValueTranslator("bvSliderTouchUp:"_sel, UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel)
{
}

void UISliderTranslator::describe(objc::ClassBuilder<UISliderTranslator>& b)
{
    b.method<&UISliderTranslator::bvSliderTouchUp>("bvSliderTouchUp:");
}
