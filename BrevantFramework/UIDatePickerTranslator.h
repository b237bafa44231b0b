#pragma once

#include "BVTranslator.h"

class UIDatePicker;

// Records a date picker's date when it reports a change within a while of a
// touch on its wheels; the wheels' own table events end here.
class UIDatePickerTranslator : public BVTranslator {
    OBJC_CLASS(UIDatePickerTranslator, BVTranslator)
public:
    UIDatePickerTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    static bool viewMayBePickerViewItemCell(UIView* view);
    void unsubscribeDatePicker(NSObject* datePicker);
    void bvDatePickerValueChanged(NSObject* sender);

    // How long after a touch on a wheel the picker may settle.
    static constexpr double kUnsubscribeDelay = 6.0;

    static void describe(objc::ClassBuilder<UIDatePickerTranslator>& builder);
};
