#pragma once

#include "NSObject.h"

// A delegate with an empty method, for a text view that has none, so the
// recording hooks have a class to live in.
class UITextViewDummyDelegate : public NSObject {
    OBJC_CLASS(UITextViewDummyDelegate, NSObject)
public:
    UITextViewDummyDelegate() = default;

    void textViewDidChangeSelection(NSObject*) { }

    static void describe(objc::ClassBuilder<UITextViewDummyDelegate>& builder);
};
