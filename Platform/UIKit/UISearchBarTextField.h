#pragma once

#include "UITextField.h"

// The text field inside a search bar; the bar is its delegate.
class UISearchBarTextField : public UITextField {
    OBJC_CLASS(UISearchBarTextField, UITextField)
public:
    explicit UISearchBarTextField(CGRect frame = CGRectZero);
};
