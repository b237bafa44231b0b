#pragma once

#include "NSObject.h"
#include "NSRange.h"

// A delegate that allows every change, for a text field that has none, so the
// recording hooks have a class to live in.
class UITextFieldDummyDelegate : public NSObject {
    OBJC_CLASS(UITextFieldDummyDelegate, NSObject)
public:
    UITextFieldDummyDelegate() = default;

    bool textFieldShouldChangeCharacters(NSObject*, NSRange, NSObject*) { return true; }

    static void describe(objc::ClassBuilder<UITextFieldDummyDelegate>& builder);
};
