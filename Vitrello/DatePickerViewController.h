#pragma once

#include "NSDateFormatter.h"
#include "UIDatePicker.h"
#include "UILabel.h"
#include "UIViewController.h"

// "UIDatePicker": the picked date, as local date and time, in the label.
class DatePickerViewController : public UIViewController {
    OBJC_CLASS(DatePickerViewController, UIViewController)
public:
    explicit DatePickerViewController(std::string nibName = {});
    ~DatePickerViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void dateWasSet(NSObject* sender);

    // The label's text for a date: "yyyy-MM-dd (HH:mm:ss)" in the device's
    // time zone, whatever the locale's calendar and clock.
    static std::string textForDate(const NSDate* date);

    static void describe(objc::ClassBuilder<DatePickerViewController>& builder);

private:
    Ref<UIDatePicker> m_datePicker;
    Ref<UILabel> m_lblDateValue;
};
