#include "UIPickerViewDummyDelegate.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIPickerViewDummyDelegate)

void UIPickerViewDummyDelegate::describe(objc::ClassBuilder<UIPickerViewDummyDelegate>& b)
{
    b.adoptsProtocol("UIPickerViewDelegate");
    b.method<&UIPickerViewDummyDelegate::pickerViewDidSelectRow>("pickerView:didSelectRow:inComponent:");
}
