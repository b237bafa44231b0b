#include "UITextViewDummyDelegate.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITextViewDummyDelegate)

void UITextViewDummyDelegate::describe(objc::ClassBuilder<UITextViewDummyDelegate>& b)
{
    b.adoptsProtocol("UITextViewDelegate");
    b.method<&UITextViewDummyDelegate::textViewDidChangeSelection>("textViewDidChangeSelection:");
}
