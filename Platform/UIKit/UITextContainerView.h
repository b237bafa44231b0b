#pragma once

#include "UIView.h"

class UITextView;

// The private view inside a text view that draws its text, as tall as the
// text needs; it scrolls with the text view's content.
class UITextContainerView : public UIView {
    OBJC_CLASS_NAMED(UITextContainerView, "_UITextContainerView", UIView)
public:
    explicit UITextContainerView(CGRect frame = CGRectZero);

    void drawRect(CGRect rect) override;
};
