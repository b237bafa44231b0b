#pragma once

#include "Runtime.h"

struct BVPickerAutomation {
    OBJC_PROTOCOL(BVPickerAutomation)
    virtual ~BVPickerAutomation() = default;
    // False when the row or component does not exist; nothing is selected then.
    virtual bool selectRow(long row, long component) = 0;
};
