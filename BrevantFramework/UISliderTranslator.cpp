#include "UISliderTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UISlider.h"

OBJC_IMPLEMENT_CLASS(UISliderTranslator)

namespace {

const SEL kTouchUp = "bvSliderTouchUp:"_sel;
// A release outside or a cancelled touch leaves a value too.
constexpr UIControlEvents kTouchUpEvents = UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel;

}

UISliderTranslator::UISliderTranslator() = default;

bool UISliderTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    auto* slider = objc_cast<UISlider>(event->view());
    if (eventOrder == BVEventOrderAfterDispatch || !slider)
        return false;
    if (beganOffer(event)) {
        subscribeSlider(slider, event);
        return true;
    }
    return endedOffer(event) != nullptr;
}

void UISliderTranslator::subscribeSlider(UISlider* slider, BVEvent* event)
{
    m_subscription.subscribe(this, slider, event, kTouchUp, kTouchUpEvents);
}

void UISliderTranslator::unsubscribeSlider(UISlider*)
{
    m_subscription.unsubscribe(this, kTouchUp, kTouchUpEvents);
}

void UISliderTranslator::bvSliderTouchUp(NSObject* sender)
{
    Ref<BVEvent> began(m_subscription.takeEventFromSender(this, sender, kTouchUp, kTouchUpEvents));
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
