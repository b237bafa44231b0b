#pragma once

#include "NSRange.h"
#include "NSString.h"
#include "Runtime.h"

// The text input traits a text control keeps for the keyboard, and the
// editing interface the keyboard types through.

enum UIKeyboardType : NSInteger {
    UIKeyboardTypeDefault = 0,
    UIKeyboardTypeASCIICapable = 1,
    UIKeyboardTypeNumbersAndPunctuation = 2,
    UIKeyboardTypeURL = 3,
    UIKeyboardTypeNumberPad = 4,
    UIKeyboardTypePhonePad = 5,
    UIKeyboardTypeNamePhonePad = 6,
    UIKeyboardTypeEmailAddress = 7,
    UIKeyboardTypeDecimalPad = 8,
    UIKeyboardTypeTwitter = 9,
    UIKeyboardTypeWebSearch = 10,
};

enum UIKeyboardAppearance : NSInteger {
    UIKeyboardAppearanceDefault = 0,
    UIKeyboardAppearanceDark = 1,
    UIKeyboardAppearanceLight = 2,
};

enum UIReturnKeyType : NSInteger {
    UIReturnKeyDefault = 0,
    UIReturnKeyGo = 1,
    UIReturnKeyGoogle = 2,
    UIReturnKeyJoin = 3,
    UIReturnKeyNext = 4,
    UIReturnKeyRoute = 5,
    UIReturnKeySearch = 6,
    UIReturnKeySend = 7,
    UIReturnKeyYahoo = 8,
    UIReturnKeyDone = 9,
    UIReturnKeyEmergencyCall = 10,
};

enum UITextAutocapitalizationType : NSInteger {
    UITextAutocapitalizationTypeNone = 0,
    UITextAutocapitalizationTypeWords = 1,
    UITextAutocapitalizationTypeSentences = 2,
    UITextAutocapitalizationTypeAllCharacters = 3,
};

enum UITextAutocorrectionType : NSInteger {
    UITextAutocorrectionTypeDefault = 0,
    UITextAutocorrectionTypeNo = 1,
    UITextAutocorrectionTypeYes = 2,
};

enum UITextSpellCheckingType : NSInteger {
    UITextSpellCheckingTypeDefault = 0,
    UITextSpellCheckingTypeNo = 1,
    UITextSpellCheckingTypeYes = 2,
};

// The values of the traits; each text control holds one and declares them
// as its own properties.
struct UITextInputTraitValues {
    UITextAutocapitalizationType autocapitalizationType { UITextAutocapitalizationTypeSentences };
    UITextAutocorrectionType autocorrectionType { UITextAutocorrectionTypeDefault };
    UITextSpellCheckingType spellCheckingType { UITextSpellCheckingTypeDefault };
    UIKeyboardType keyboardType { UIKeyboardTypeDefault };
    UIKeyboardAppearance keyboardAppearance { UIKeyboardAppearanceDefault };
    UIReturnKeyType returnKeyType { UIReturnKeyDefault };
    bool enablesReturnKeyAutomatically { false };
    bool secureTextEntry { false };
};

// What the keyboard types into: the first responder, when it adopts this.
// Every change goes through the control's own delegate checks, as a real key
// press does. "\n" is the Return key.
class UIKeyInput {
    OBJC_PROTOCOL(UIKeyInput)
public:
    virtual ~UIKeyInput() = default;
    virtual bool hasText() const = 0;
    virtual void insertText(NSString* text) = 0;
    virtual void deleteBackward() = 0;
    virtual UIReturnKeyType returnKeyType() const = 0;
};

// The UTF-16 range of the last composed character of `text` (a surrogate
// pair counts as one), for a backward delete; empty text gives {0, 0}.
NSRange UILastCharacterRange(const std::u16string& text);
// `text` with `range` (clamped to it) replaced; `caret` gets the UTF-16
// index just after the replacement.
Ref<NSString> UIStringByReplacingRange(const NSString* text, NSRange range, const std::u16string& replacement, NSUInteger* caret);
