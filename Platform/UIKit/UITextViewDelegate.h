/*
 * Defines what a text view asks and tells its delegate, and ties each C++ method to the selector
 * it is sent under. The questions answer yes by default and the news does nothing, so a delegate
 * overrides just what it needs.
 */
#pragma once

#include "NSRange.h"
#include "NSString.h"
#include "ProtocolTable.h"
#include "UIScrollViewDelegate.h"

class UITextView;

// A text view's questions and news about editing; every method optional.
struct UITextViewDelegate : UIScrollViewDelegate {
    OBJC_PROTOCOL(UITextViewDelegate)

    virtual bool textViewShouldBeginEditing(UITextView*) { return true; }
    virtual void textViewDidBeginEditing(UITextView*) { }
    // Not asked when editing is being forced to end.
    virtual bool textViewShouldEndEditing(UITextView*) { return true; }
    virtual void textViewDidEndEditing(UITextView*) { }
    // Asked before the edit, so the range refers to the old text. A deletion passes an empty
    // replacement.
    virtual bool textViewShouldChangeTextInRange(UITextView*, NSRange, NSString*) { return true; }
    virtual void textViewDidChange(UITextView*) { }
    // After a typed edit this comes before textViewDidChange.
    virtual void textViewDidChangeSelection(UITextView*) { }

    using Self = UITextViewDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::textViewShouldBeginEditing, "textViewShouldBeginEditing:">,
        objc::Optional<&Self::textViewDidBeginEditing, "textViewDidBeginEditing:">,
        objc::Optional<&Self::textViewShouldEndEditing, "textViewShouldEndEditing:">,
        objc::Optional<&Self::textViewDidEndEditing, "textViewDidEndEditing:">,
        objc::Optional<&Self::textViewShouldChangeTextInRange, "textView:shouldChangeTextInRange:replacementText:">,
        objc::Optional<&Self::textViewDidChange, "textViewDidChange:">,
        objc::Optional<&Self::textViewDidChangeSelection, "textViewDidChangeSelection:">>;
};
