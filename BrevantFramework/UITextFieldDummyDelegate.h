#pragma once

#include "NSObject.h"
#include "NSRange.h"
#include "UITextFieldDelegate.h"

// A delegate that allows every change, for a text field that has none, so the
// recording hooks have a class to live in.
class UITextFieldDummyDelegate : public NSObject, public UITextFieldDelegate {
    OBJC_CLASS(UITextFieldDummyDelegate, NSObject)
public:
    UITextFieldDummyDelegate() = default;


    static void describe(objc::ClassBuilder<UITextFieldDummyDelegate>& builder);
};
