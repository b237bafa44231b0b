#pragma once

#include "UIWindow.h"

// The system window over the application's windows that holds the on-screen
// keyboard. It never becomes key, and touches outside its subviews fall
// through to the windows below.
class UITextEffectsWindow : public UIWindow {
    OBJC_CLASS(UITextEffectsWindow, UIWindow)
public:
    explicit UITextEffectsWindow(CGRect frame = CGRectZero);

    UIView* hitTest(CGPoint point, UIEvent* event) override;
};

inline constexpr UIWindowLevel UIWindowLevelTextEffects = 1;
