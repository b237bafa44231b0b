#pragma once

#include "UIDatePickerContentView.h"

// The day cell of a date-and-time picker: weekday, month and day ("Mon Jan 5").
class UIDatePickerWeekMonthDayView : public UIDatePickerContentView {
    OBJC_CLASS(UIDatePickerWeekMonthDayView, UIDatePickerContentView)
public:
    using UIDatePickerContentView::UIDatePickerContentView;
};
