/*
 * Adopts the picker delegate protocol in the runtime, with row selection as the one method
 * registered.
 */
#include "UIPickerViewDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UIPickerView.h"

OBJC_IMPLEMENT_CLASS(UIPickerViewDummyDelegate)

void UIPickerViewDummyDelegate::describe(objc::ClassBuilder<UIPickerViewDummyDelegate>& b)
{
    objc::adoptProtocol<UIPickerViewDelegate, &UIPickerViewDelegate::pickerViewDidSelectRow>(b);
}
