#include "UISliderTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UISlider.h"

OBJC_IMPLEMENT_CLASS(UISliderTranslator)

namespace {

const SEL kSliderTouchUp = "bvSliderTouchUp:"_sel;
// A release outside or a cancelled touch leaves a value too.
constexpr UIControlEvents kSliderTouchUpEvents = UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel;

}

UISliderTranslator::UISliderTranslator()
    : m_subscription(this, kSliderTouchUp, kSliderTouchUpEvents)
{
}

bool UISliderTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    return takeControlTouch<UISlider>(event, eventOrder, [&](UISlider* slider) { subscribeSlider(slider, event); });
}

void UISliderTranslator::subscribeSlider(UISlider* slider, BVEvent* event)
{
    m_subscription.subscribe(slider, event);
}

void UISliderTranslator::unsubscribeSlider(UISlider*)
{
    m_subscription.unsubscribe();
}

void UISliderTranslator::bvSliderTouchUp(NSObject* sender)
{
    Ref<BVEvent> began(m_subscription.takeEventFromSender(sender));
    auto* slider = objc_cast<UISlider>(sender);
    if (!began || !slider)
        return;
    recordRangeValue(began->element(), static_cast<double>(slider->value()));
    unsubscribeSlider(slider);
}

void UISliderTranslator::describe(objc::ClassBuilder<UISliderTranslator>& b)
{
    b.method<&UISliderTranslator::bvSliderTouchUp>("bvSliderTouchUp:");
}
