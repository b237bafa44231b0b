#pragma once

#include "UIPickerTable.h"

#include <vector>

// The wheel class of 7.0 and later systems; pickers build their wheels from it.
class UIPickerTableView : public UIPickerTable {
    OBJC_CLASS(UIPickerTableView, UIPickerTable)
public:
    using UIPickerTable::UIPickerTable;

    // Gives `picker` `count` wheels, lays them out and loads their rows.
    static void setWheelCount(UIView* picker, std::vector<Ref<UIPickerTableView>>& wheels, size_t count);
};
