#pragma once

#include "BVView.h"

// The on-screen keyboard (the private layout view "UIKeyboardLayoutStar"),
// which types by simulating the touch of each character's key.
class BVKeyboard : public BVView {
    OBJC_CLASS(BVKeyboard, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIKeyboard"; }

    // The keyboard on screen, found afresh; null when none is shown.
    static Ref<BVKeyboard> keyboard();

    // One character (one code point); nothing when the keyboard lacks the
    // private typing method.
    void typeCharacter(NSString* character);
    // Each character in turn, by code point, with `delay` after each.
    void typeString(NSString* string, double delay);
    // Gives the synthetic keyboard touch class a no-op
    // "_setLocationInWindow:resetPrevious:" when it lacks one. Main thread.
    static void patchUIKeyboardSyntheticTouch();

    static void describe(objc::ClassBuilder<BVKeyboard>& builder);
};
