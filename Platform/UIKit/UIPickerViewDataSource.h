/*
 * Declares the two questions a picker asks about its content: how many components, then how many
 * rows in each. The method table ties each C++ member to its runtime selector and marks both as
 * required.
 */
#pragma once

#include "NSObject.h"
#include "ProtocolTable.h"

class UIPickerView;

// A picker's wheels and their rows.
struct UIPickerViewDataSource {
    OBJC_PROTOCOL(UIPickerViewDataSource)
    virtual ~UIPickerViewDataSource() = default;

    virtual NSInteger numberOfComponentsInPickerView(UIPickerView* pickerView) = 0;
    virtual NSInteger pickerViewNumberOfRowsInComponent(UIPickerView* pickerView, NSInteger component) = 0;

    using Self = UIPickerViewDataSource;
    using Methods = objc::ProtocolMethods<
        objc::Required<&Self::numberOfComponentsInPickerView, "numberOfComponentsInPickerView:">,
        objc::Required<&Self::pickerViewNumberOfRowsInComponent, "pickerView:numberOfRowsInComponent:">>;
};
