#pragma once

#include "NSObject.h"

// A delegate with an empty method, for a picker view that has none, so the
// recording hooks have a class to live in.
class UIPickerViewDummyDelegate : public NSObject {
    OBJC_CLASS(UIPickerViewDummyDelegate, NSObject)
public:
    UIPickerViewDummyDelegate() = default;

    void pickerViewDidSelectRow(NSObject*, long, long) { }

    static void describe(objc::ClassBuilder<UIPickerViewDummyDelegate>& builder);
};
