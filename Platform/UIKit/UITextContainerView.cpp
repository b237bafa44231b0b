/*
 * Draws the text of the text view it sits in. It stores no text itself: content, insets, style and
 * layout cache are read from the superview on each draw. Under any other parent it draws nothing.
 */
#include "UITextContainerView.h"

#include "ClassBuilder.h"
#include "UITextView.h"

OBJC_IMPLEMENT_CLASS(UITextContainerView)

UITextContainerView::UITextContainerView(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
    // Leaves touches to the text view behind it.
    setUserInteractionEnabled(false);
}

void UITextContainerView::drawRect(CGRect)
{
    auto* textView = objc_cast<UITextView>(superview());
    if (!textView || textView->text()->UTF8String().empty())
        return;
    UIEdgeInsets inset = textView->textContainerInset();
    UITextDrawInRect(textView->text()->UTF8String(), UIEdgeInsetsInsetRect(bounds(), inset), textView->textStyle(textView->textColor()), nullptr,
        textView->layoutCache());
}
