/*
 * Lets a text field ask before editing starts or ends, before its text changes and before Return
 * acts, and report when editing has begun or ended. The questions answer true by default and the
 * news does nothing, so a C++ delegate overrides just what it cares about; Methods pairs each
 * member with its selector.
 */
#pragma once

#include "NSRange.h"
#include "NSString.h"
#include "ProtocolTable.h"

class UITextField;

// A text field's questions and news about editing; every method optional.
struct UITextFieldDelegate {
    OBJC_PROTOCOL(UITextFieldDelegate)
    virtual ~UITextFieldDelegate() = default;

    virtual bool textFieldShouldBeginEditing(UITextField*) { return true; }
    virtual void textFieldDidBeginEditing(UITextField*) { }
    virtual bool textFieldShouldEndEditing(UITextField*) { return true; }
    virtual void textFieldDidEndEditing(UITextField*) { }
    // The range counts UTF-16 units in the text as it is before the change: inserting "a" at index
    // 3 asks with {3, 0} and "a".
    virtual bool textFieldShouldChangeCharacters(UITextField*, NSRange, NSString*) { return true; }
    virtual bool textFieldShouldClear(UITextField*) { return true; }
    virtual bool textFieldShouldReturn(UITextField*) { return true; }

    using Self = UITextFieldDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::textFieldShouldBeginEditing, "textFieldShouldBeginEditing:">,
        objc::Optional<&Self::textFieldDidBeginEditing, "textFieldDidBeginEditing:">,
        objc::Optional<&Self::textFieldShouldEndEditing, "textFieldShouldEndEditing:">,
        objc::Optional<&Self::textFieldDidEndEditing, "textFieldDidEndEditing:">,
        objc::Optional<&Self::textFieldShouldChangeCharacters, "textField:shouldChangeCharactersInRange:replacementString:">,
        objc::Optional<&Self::textFieldShouldClear, "textFieldShouldClear:">,
        objc::Optional<&Self::textFieldShouldReturn, "textFieldShouldReturn:">>;
};
