#pragma once

#include "NSObject.h"
#include "UIPickerViewDelegate.h"

// A delegate with an empty method, for a picker view that has none, so the
// recording hooks have a class to live in.
class UIPickerViewDummyDelegate : public NSObject, public UIPickerViewDelegate {
    OBJC_CLASS(UIPickerViewDummyDelegate, NSObject)
public:
    UIPickerViewDummyDelegate() = default;

    void pickerViewDidSelectRow(UIPickerView*, NSInteger, NSInteger) override { }

    static void describe(objc::ClassBuilder<UIPickerViewDummyDelegate>& builder);
};
