/*
 * Sets up a text field for queries: rounded, 14-point text, a Search return key, and no
 * autocorrection or automatic capitals.
 */
#include "UISearchBarTextField.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UISearchBarTextField)

UISearchBarTextField::UISearchBarTextField(CGRect frame)
    : UITextField(frame)
{
    setBorderStyle(UITextBorderStyleRoundedRect);
    setFont(UIFont::systemFontOfSize(14).get());
    setReturnKeyType(UIReturnKeySearch);
    setAutocorrectionType(UITextAutocorrectionTypeNo);
    setAutocapitalizationType(UITextAutocapitalizationTypeNone);
}
