#pragma once

#include "BVTranslator.h"

class UIKBKeyView;

// Records presses of the keyboard's Return, Enter and Dismiss keys while a
// text field is being edited. Character keys are recorded by the text
// translators as the field's whole text.
class UIKeyboardTranslator : public BVTranslator {
    OBJC_CLASS(UIKeyboardTranslator, BVTranslator)
public:
    UIKeyboardTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    // The key view under a point of the window, or null.
    UIKBKeyView* specialKeyForTouch(CGPoint locationInWindow, UIView* keyboardView);
    NSInteger displayTypeHintForSpecialKey(UIKBKeyView* keyView);

    bool shouldRecordSpecialKeys() const { return m_shouldRecordSpecialKeys; }
    NSString* specialKeyType() const { return m_specialKeyType.get(); }
    CGRect specialKeyRect() const { return m_specialKeyRect; }

    static void describe(objc::ClassBuilder<UIKeyboardTranslator>& builder);

private:
    bool translateKeyTouch(BVTouchesEvent* touches);

    bool m_shouldRecordSpecialKeys { false };
    Ref<NSString> m_specialKeyType;
    CGRect m_specialKeyRect { CGRectZero };
};
