/*
 * Registers the dummy delegate as an adopter of the text-field delegate protocol, naming its
 * method for changes of characters.
 */
#include "UITextFieldDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UITextField.h"

OBJC_IMPLEMENT_CLASS(UITextFieldDummyDelegate)

void UITextFieldDummyDelegate::describe(objc::ClassBuilder<UITextFieldDummyDelegate>& b)
{
    objc::adoptProtocol<UITextFieldDelegate, &UITextFieldDelegate::textFieldShouldChangeCharacters>(b);
}
