/*
 * Records a switch's new state from its value-changed action, while touches only decide how long
 * the translator listens. A touch's start resolves the touched view to its switch and adds two
 * targets, one for the change and one for the finger lifting. The lift schedules the removal of
 * both a second later, and a new start cancels a removal still pending.
 */
#include "UISwitchTranslator.h"

#include "BVToggleDescriptor.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "NSDelayedPerform.h"
#include "UISwitch.h"

OBJC_IMPLEMENT_CLASS(UISwitchTranslator)

namespace {

const SEL kSwitchValueChanged = "bvSwitchValueChanged:"_sel;
const SEL kSwitchTouchUp = "bvSwitchTouchUp:"_sel;
const SEL kSwitchUnsubscribe = "unsubscribeSwitch:"_sel;
constexpr UIControlEvents kSwitchTouchUpEvents = UIControlEventTouchUpInside | UIControlEventTouchUpOutside | UIControlEventTouchCancel;

}

UISwitch* UISwitchTranslator::switchForView(UIView* view)
{
    if (!view)
        return nullptr;
    if (auto* toggle = objc_cast<UISwitch>(view))
        return toggle;
    UIView* superview = view->superview();
    if (isViewOfClassNamed(view, "_UISwitchInternalView"))
        return objc_cast<UISwitch>(superview);
    // Here the touched view lies two levels below the switch, inside an internal view or visual
    // element, so the switch is the superview's superview. The cast rejects any other class found
    // there.
    if (superview && (isViewOfClassNamed(superview, "_UISwitchInternalViewNeueStyle1") || isViewOfClassNamed(superview, "UISwitchVisualElement")))
        return objc_cast<UISwitch>(superview->superview());
    return nullptr;
}

bool UISwitchTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    UISwitch* toggle = switchForView(event->view());
    if (eventOrder == BVEventOrderAfterDispatch || !toggle)
        return false;
    if (beganOffer(event)) {
        // Without this, a second tap within the 1.0 s delay would lose its targets to the first
        // tap's pending removal. The request is matched by target, selector and argument, and the
        // argument is the switch both here and in the touch-up action.
        cancelPreviousPerformRequestsWithTarget(this, kSwitchUnsubscribe, toggle);
        subscribeSwitch(toggle);
        return true;
    }
    // The end is claimed without recording anything, since the state is recorded by the
    // value-changed action.
    return endedOffer(event) != nullptr;
}

void UISwitchTranslator::subscribeSwitch(UISwitch* toggle)
{
    // Removing first means a repeated touch start does not add a second registration on top of one
    // still in place.
    unsubscribeSwitch(toggle);
    toggle->addTarget(this, kSwitchValueChanged, UIControlEventValueChanged);
    toggle->addTarget(this, kSwitchTouchUp, kSwitchTouchUpEvents);
}

// Takes a plain object because it also runs through the delayed perform, with the action's sender
// as its argument. Anything but a switch is ignored.
void UISwitchTranslator::unsubscribeSwitch(NSObject* toggle)
{
    if (auto* control = objc_cast<UISwitch>(toggle)) {
        control->removeTarget(this, kSwitchValueChanged, UIControlEventValueChanged);
        control->removeTarget(this, kSwitchTouchUp, kSwitchTouchUpEvents);
    }
}

void UISwitchTranslator::bvSwitchValueChanged(NSObject* sender)
{
    auto* toggle = objc_cast<UISwitch>(sender);
    if (!toggle)
        return;
    // Built from the switch and not from the touched view, which may be one of its inner views.
    Ref<BVElement> element = BVElement::elementWithView(toggle);
    recordWithQueryOf(element.get(), [toggle](BVJSONQuery* query) {
        Ref<BVToggleDescriptor> toggleDescriptor = BVToggleDescriptor::toggleDescriptorWithQuery(query);
        toggleDescriptor->setOn(toggle->isOn());
        return toggleDescriptor;
    });
}

void UISwitchTranslator::bvSwitchTouchUp(NSObject* sender)
{
    // A switch may report its change a moment after the finger lifts.
    performSelector(this, kSwitchUnsubscribe, sender, kUnsubscribeDelay);
}

void UISwitchTranslator::describe(objc::ClassBuilder<UISwitchTranslator>& b)
{
    b.method<&UISwitchTranslator::bvSwitchValueChanged>("bvSwitchValueChanged:");
    b.method<&UISwitchTranslator::bvSwitchTouchUp>("bvSwitchTouchUp:");
    b.method<&UISwitchTranslator::unsubscribeSwitch>("unsubscribeSwitch:");
}
