#pragma once

#include "UIView.h"

class UITextField;

// The private view that edits a text field: it lies over the field's text
// rectangle while the field is editing and draws the text with the caret
// after it, a text too long for it scrolled to show its end at the caret.
// Touches pass through it to the field.
class UIFieldEditor : public UIView {
    OBJC_CLASS(UIFieldEditor, UIView)
public:
    explicit UIFieldEditor(CGRect frame = CGRectZero);

    UITextField* textField() const;
    // Where the caret is drawn, in the editor's coordinates.
    CGRect caretRect() const;

    void drawRect(CGRect rect) override;
};
