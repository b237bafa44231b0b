/*
 * Reads a date picker's properties through the generic property getters of the view wrapper, and
 * sets its date by driving the real picker. The setter updates the picker, fires its actions and
 * then pauses the caller, in that order.
 */
#include "BVDatePicker.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSDate.h"
#include "NSThread.h"
#include "UIDatePicker.h"

OBJC_IMPLEMENT_CLASS(BVDatePicker)

BVDatePicker* BVView::asDatePicker()
{
    return objc_cast<BVDatePicker>(this);
}

bool BVDatePicker::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UIDatePicker::staticClass());
}

Ref<NSDate> BVDatePicker::date()
{
    // Null when the property holds nothing or something other than a date.
    return objc_cast<NSDate>(valueForProperty("date"));
}

Ref<NSObject> BVDatePicker::timeZone()
{
    return valueForProperty("timeZone");
}

NSInteger BVDatePicker::datePickerMode()
{
    return integerForProperty("datePickerMode");
}

Ref<NSObject> BVDatePicker::maximumDate()
{
    return valueForProperty("maximumDate");
}

Ref<NSObject> BVDatePicker::minimumDate()
{
    return valueForProperty("minimumDate");
}

NSInteger BVDatePicker::minuteInterval()
{
    return integerForProperty("minuteInterval");
}

double BVDatePicker::countDownDuration()
{
    return doubleForProperty("countDownDuration");
}

void BVDatePicker::setDate(NSDate* date)
{
    onMainWith<UIDatePicker>([&](UIDatePicker* picker) {
        // The actions sent below run app code that may drop the picker, so this reference keeps it
        // alive until the block ends.
        Ref<UIDatePicker> keep(picker);
        msgSend(picker, "setDate:animated:"_sel, static_cast<NSObject*>(date), true);
        // UIKit does not send this event for a date set in code, so the app would otherwise not
        // hear of the change.
        picker->sendActionsForControlEvents(UIControlEventValueChanged);
    });
    NSThread::sleepForTimeInterval(kSetWaitSeconds);
}

void BVDatePicker::describe(objc::ClassBuilder<BVDatePicker>& builder)
{
    builder.adopts<BVDateValueAutomation>();
    builder.classMethod<&BVDatePicker::canWrapViewType>("canWrapViewType:");
}
