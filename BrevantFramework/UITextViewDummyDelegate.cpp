/*
 * Registers the dummy delegate as an adopter of the text-view delegate protocol, naming its method
 * for selection changes.
 */
#include "UITextViewDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UITextView.h"

OBJC_IMPLEMENT_CLASS(UITextViewDummyDelegate)

void UITextViewDummyDelegate::describe(objc::ClassBuilder<UITextViewDummyDelegate>& b)
{
    objc::adoptProtocol<UITextViewDelegate, &UITextViewDelegate::textViewDidChangeSelection>(b);
}
