/*
 * Follows a button touch in two stages. When the touch begins, the translator stores the event and
 * adds itself as a target for the button's touch-up and cancel actions; the action that arrives
 * later either records the tap from the stored event or drops it. One touch is followed at a time,
 * held in m_event and m_button, which are set and cleared together. The end of the touch is
 * claimed but records nothing itself.
 */
#include "UIButtonTranslator.h"

#include "BVGestureTypes.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UIButton.h"

OBJC_IMPLEMENT_CLASS(UIButtonTranslator)

namespace {

const SEL kTouchUpInside = "bvButtonTouchUpInside:"_sel;
const SEL kTouchUpOutside = "bvButtonTouchUpOutside:"_sel;

bool isButton(UIView* view)
{
    return view && (view->isKindOf<UIButton>() || BVTranslator::isViewOfClassNamed(view, "UIPushButton"));
}

}

bool UIButtonTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    // The actions have to be in place before the button handles the touch, so offers made after
    // dispatch are refused.
    if (eventOrder == BVEventOrderAfterDispatch || !isButton(event->view()))
        return false;
    if (beganOffer(event)) {
        subscribeButton(static_cast<UIButton*>(event->view()), event);
        return true;
    }
    // The tap itself comes from the button's touch-up action.
    return endedOffer(event) != nullptr;
}

void UIButtonTranslator::subscribeButton(UIButton* button, BVEvent* event)
{
    // An earlier touch may have ended without either action arriving, which would leave its
    // targets on that button.
    if (Ref<UIButton> previous = m_button.lock())
        removeActions(previous.get());
    // Must come before the new event is stored, because it clears both fields.
    unsubscribeButton(button);
    auto* control = objc_cast<UIControl>(button);
    if (!control)
        return;
    m_event = Ref<BVEvent>(event);
    m_button = button;
    control->addTarget(this, kTouchUpInside, UIControlEventTouchUpInside);
    control->addTarget(this, kTouchUpOutside, UIControlEventTouchUpOutside | UIControlEventTouchCancel);
}

void UIButtonTranslator::unsubscribeButton(UIButton* button)
{
    m_event = nullptr;
    m_button = WeakPtr<UIButton>();
    removeActions(button);
}

void UIButtonTranslator::removeActions(UIButton* button)
{
    if (auto* control = objc_cast<UIControl>(button)) {
        control->removeTarget(this, kTouchUpInside, UIControlEventTouchUpInside);
        control->removeTarget(this, kTouchUpOutside, UIControlEventTouchUpOutside | UIControlEventTouchCancel);
    }
}

void UIButtonTranslator::bvButtonTouchUpInside(NSObject* sender)
{
    auto* button = objc_cast<UIButton>(sender);
    if (!button || button != m_button.lock().get()) {
        removeActions(button);
        return;
    }
    // Unsubscribing clears m_event, so this reference keeps the event alive for recordTap.
    Ref<BVEvent> began = m_event;
    unsubscribeButton(button);
    if (began)
        recordTap(began->element(), BVTapTypeCenter);
}

void UIButtonTranslator::bvButtonTouchUpOutside(NSObject* sender)
{
    auto* button = objc_cast<UIButton>(sender);
    // The null check matters: once the followed button is gone, the weak pointer also gives null
    // and would match a null sender.
    if (button && button == m_button.lock().get())
        unsubscribeButton(button);
    else
        removeActions(button);
}

void UIButtonTranslator::describe(objc::ClassBuilder<UIButtonTranslator>& b)
{
    b.method<&UIButtonTranslator::bvButtonTouchUpInside>("bvButtonTouchUpInside:");
    b.method<&UIButtonTranslator::bvButtonTouchUpOutside>("bvButtonTouchUpOutside:");
}
