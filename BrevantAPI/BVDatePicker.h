#pragma once

#include "BVDateValueAutomation.h"
#include "BVView.h"

class BVDatePicker : public BVView, public BVDateValueAutomation {
    OBJC_CLASS(BVDatePicker, BVView)
public:
    // The wait on the calling thread after a date is set.
    static constexpr double kSetWaitSeconds = 0.5;

    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIDatePicker"; }

    Ref<NSDate> date() override;
    Ref<NSObject> timeZone();
    NSInteger datePickerMode();
    Ref<NSObject> maximumDate();
    Ref<NSObject> minimumDate();
    NSInteger minuteInterval();
    double countDownDuration();

    // Shows the date, then tells the app's value-changed actions; the date
    // is not tested against the picker's range.
    void setDate(NSDate* date) override;

    static void describe(objc::ClassBuilder<BVDatePicker>& builder);
};
