#pragma once

#include "NSDictionary.h"
#include "NSString.h"

// What a key shows; never 0 for a key of the on-screen keyboard, since
// readers skip keys without a hint.
enum UIKBDisplayType : NSInteger {
    UIKBDisplayTypeString = 1,
    UIKBDisplayTypeShift = 2,
    UIKBDisplayTypeDelete = 3,
    UIKBDisplayTypeInputModeSwitch = 4,
    UIKBDisplayTypeSpace = 5,
    UIKBDisplayTypeReturn = 6,
    UIKBDisplayTypeDismiss = 7,
};

// One key of the keyboard's private key tree: its name ("Return-Key",
// "Dismiss-Key", ... or the character of a character key), the text it
// types and shows, and its properties, among them "KBdisplayTypeHint".
class UIKBTree : public NSObject {
    OBJC_CLASS(UIKBTree, NSObject)
public:
    UIKBTree() = default;
    UIKBTree(std::string name, std::string representedString, std::string displayString, UIKBDisplayType hint);

    NSString* name() const { return m_name.get(); }
    // Empty for keys that type nothing of their own (shift, delete, ...).
    NSString* representedString() const { return m_representedString.get(); }
    NSString* displayString() const { return m_displayString.get(); }
    NSInteger displayTypeHint() const { return m_displayTypeHint; }
    NSDictionary* properties() const { return m_properties.get(); }

    static void describe(objc::ClassBuilder<UIKBTree>& builder);

private:
    Ref<NSString> m_name { NSString::create("") };
    Ref<NSString> m_representedString { NSString::create("") };
    Ref<NSString> m_displayString { NSString::create("") };
    NSInteger m_displayTypeHint { 0 };
    Ref<NSDictionary> m_properties { NSDictionary::dictionary() };
};
