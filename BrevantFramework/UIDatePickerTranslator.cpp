/*
 * Waits for a date picker to settle after a touch on its wheels and records the resulting date.
 * The end of the touch adds this object as a target for value changes and schedules its removal.
 * Whichever comes first, the change or the delayed call, removes the target again.
 */
#include "UIDatePickerTranslator.h"

#include "BVSetDateDescriptor.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "NSDelayedPerform.h"
#include "UIDatePicker.h"
#include "UIView+BVHierarchy.h"

OBJC_IMPLEMENT_CLASS(UIDatePickerTranslator)

namespace {

const SEL kDatePickerValueChanged = "bvDatePickerValueChanged:"_sel;
const SEL kDatePickerUnsubscribe = "unsubscribeDatePicker:"_sel;

}

// Goes by the class name of the view alone. Two of these names are also accepted by
// UIPickerViewTranslator, so a match does not prove a date picker, and translateEvent still looks
// for one above the view.
bool UIDatePickerTranslator::viewMayBePickerViewItemCell(UIView* view)
{
    for (const char* name : { "UIPickerTable", "UIDatePickerWeekMonthDayView", "UIDatePickerContentView", "UIPickerTableViewCell" }) {
        if (isViewOfClassNamed(view, name))
            return true;
    }
    return false;
}

bool UIDatePickerTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch || !viewMayBePickerViewItemCell(event->view()))
        return false;
    if (event->type() == BVEventTypeTable)
        return true;
    if (!endedOffer(event))
        return false;
    auto* picker = static_cast<UIDatePicker*>(BVHierarchy::bvSuperviewOfType(event->view(), UIDatePicker::staticClass()));
    if (!picker)
        return false;
    // Removing first keeps a single registration when a second touch ends before the first has led
    // to a change.
    picker->removeTarget(this, kDatePickerValueChanged, UIControlEventValueChanged);
    picker->addTarget(this, kDatePickerValueChanged, UIControlEventValueChanged);
    // Each touch restarts the wait: with ends at 0 and 4 seconds, the target goes at 10 seconds,
    // not at 6.
    cancelPreviousPerformRequestsWithTarget(this, kDatePickerUnsubscribe, picker);
    performSelector(this, kDatePickerUnsubscribe, picker, kUnsubscribeDelay);
    return true;
}

void UIDatePickerTranslator::unsubscribeDatePicker(NSObject* datePicker)
{
    if (auto* picker = objc_cast<UIDatePicker>(datePicker))
        picker->removeTarget(this, kDatePickerValueChanged, UIControlEventValueChanged);
}

void UIDatePickerTranslator::bvDatePickerValueChanged(NSObject* sender)
{
    auto* picker = objc_cast<UIDatePicker>(sender);
    if (!picker)
        return;
    // The first change closes the subscription before it is recorded, so another change needs
    // another touch.
    cancelPreviousPerformRequestsWithTarget(this, kDatePickerUnsubscribe, picker);
    unsubscribeDatePicker(picker);
    Ref<BVElement> element = BVElement::elementWithView(picker);
    recordWithQueryOf(element.get(), [picker](BVJSONQuery* query) {
        Ref<BVSetDateDescriptor> setDate = BVSetDateDescriptor::setDateDescriptorWithQuery(query);
        setDate->setDate(picker->date());
        return setDate;
    });
}

void UIDatePickerTranslator::describe(objc::ClassBuilder<UIDatePickerTranslator>& b)
{
    // Both methods are called by selector, so these strings must match the constants at the top.
    b.method<&UIDatePickerTranslator::bvDatePickerValueChanged>("bvDatePickerValueChanged:");
    b.method<&UIDatePickerTranslator::unsubscribeDatePicker>("unsubscribeDatePicker:");
}
