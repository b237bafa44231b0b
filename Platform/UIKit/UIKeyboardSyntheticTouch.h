#pragma once

#include "UITouch.h"

// The touch the keyboard makes for itself when it is asked to type a
// character; it never enters the application's event dispatch. It inherits
// `_setLocationInWindow:resetPrevious:` from UITouch.
class UIKeyboardSyntheticTouch : public UITouch {
    OBJC_CLASS(UIKeyboardSyntheticTouch, UITouch)
public:
    UIKeyboardSyntheticTouch();
    ~UIKeyboardSyntheticTouch() override;
};
