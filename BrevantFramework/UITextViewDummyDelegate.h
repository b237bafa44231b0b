#pragma once

#include "NSObject.h"
#include "UITextViewDelegate.h"

// A delegate with an empty method, for a text view that has none, so the
// recording hooks have a class to live in.
class UITextViewDummyDelegate : public NSObject, public UITextViewDelegate {
    OBJC_CLASS(UITextViewDummyDelegate, NSObject)
public:
    UITextViewDummyDelegate() = default;


    static void describe(objc::ClassBuilder<UITextViewDummyDelegate>& builder);
};
