#pragma once

#include "CGGeometry.h"
#include "NSObject.h"
#include "ProtocolTable.h"

class UIPickerView;

// A picker's row titles and wheel sizes, and its news of a settled row;
// every method optional. A title that is not a string shows nothing.
struct UIPickerViewDelegate {
    OBJC_PROTOCOL(UIPickerViewDelegate)
    virtual ~UIPickerViewDelegate() = default;

    virtual Ref<NSObject> pickerViewTitleForRow(UIPickerView*, NSInteger, NSInteger) { return nullptr; }
    virtual void pickerViewDidSelectRow(UIPickerView*, NSInteger, NSInteger) { }
    virtual CGFloat pickerViewWidthForComponent(UIPickerView*, NSInteger) { return 0; }
    virtual CGFloat pickerViewRowHeightForComponent(UIPickerView*, NSInteger) { return 0; }

    using Self = UIPickerViewDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::pickerViewTitleForRow, "pickerView:titleForRow:forComponent:">,
        objc::Optional<&Self::pickerViewDidSelectRow, "pickerView:didSelectRow:inComponent:">,
        objc::Optional<&Self::pickerViewWidthForComponent, "pickerView:widthForComponent:">,
        objc::Optional<&Self::pickerViewRowHeightForComponent, "pickerView:rowHeightForComponent:">>;
};
