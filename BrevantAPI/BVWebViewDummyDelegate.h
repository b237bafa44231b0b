#pragma once

#include "NSObject.h"
#include "UIWebViewDelegate.h"

// The delegate a wrapper gives a UIWebView that has none, so that its class
// is hooked and its pages are tracked: it allows every load and does nothing else.
class BVWebViewDummyDelegate : public NSObject, public UIWebViewDelegate {
    OBJC_CLASS(BVWebViewDummyDelegate, NSObject)
public:
    BVWebViewDummyDelegate() = default;

    static void describe(objc::ClassBuilder<BVWebViewDummyDelegate>& builder);
};
