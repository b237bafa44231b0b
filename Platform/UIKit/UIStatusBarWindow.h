#pragma once

#include "UIWindow.h"

// The status bar's own window, above the application's normal windows and
// not listed in the application's `windows`.
class UIStatusBarWindow : public UIWindow {
    OBJC_CLASS(UIStatusBarWindow, UIWindow)
public:
    explicit UIStatusBarWindow(CGRect frame = CGRectZero);
};
