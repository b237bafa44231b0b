/*
 * Registers the day cell's class, whose behaviour is wholly inherited.
 */
#include "UIDatePickerWeekMonthDayView.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIDatePickerWeekMonthDayView)
