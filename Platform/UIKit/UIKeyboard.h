#pragma once

#include "UIKeyboardLayoutStar.h"
#include "UIView.h"

class UITextEffectsWindow;

// The on-screen keyboard: a view along the bottom of the keyboard window
// holding the key area. It shows while a text input is first responder.
class UIKeyboard : public UIView {
    OBJC_CLASS(UIKeyboard, UIView)
public:
    explicit UIKeyboard(CGRect frame = CGRectZero);

    UIKeyboardLayoutStar* layout() const { return m_layout.get(); }

    // Shows the keyboard window for the input that became first responder.
    static void showForInput(UIResponder* input);
    // Hides it, unless another text input has taken the focus meanwhile.
    static void hideForInput(UIResponder* input);
    // The keyboard on screen, or null.
    static UIKeyboard* activeKeyboard();
    static UITextEffectsWindow* keyboardWindow();

    static constexpr CGFloat height = 216;

    void layoutSubviews() override;

    static void describe(objc::ClassBuilder<UIKeyboard>& builder);

private:
    Ref<UIKeyboardLayoutStar> m_layout;
};
