#include "UITextFieldDummyDelegate.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITextFieldDummyDelegate)

void UITextFieldDummyDelegate::describe(objc::ClassBuilder<UITextFieldDummyDelegate>& b)
{
    b.adoptsProtocol("UITextFieldDelegate");
    b.method<&UITextFieldDummyDelegate::textFieldShouldChangeCharacters>("textField:shouldChangeCharactersInRange:replacementString:");
}
