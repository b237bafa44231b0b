#pragma once

#include "NSObject.h"

// The delegate a wrapper gives a UIWebView that has none, so that its class
// is hooked and its pages are tracked: it allows every load and does nothing else.
class BVWebViewDummyDelegate : public NSObject {
    OBJC_CLASS(BVWebViewDummyDelegate, NSObject)
public:
    BVWebViewDummyDelegate() = default;

    void webViewDidStartLoad(NSObject*) { }
    void webViewDidFinishLoad(NSObject*) { }
    void webViewDidFailLoadWithError(NSObject*, NSObject*) { }
    signed char webViewShouldStartLoadWithRequest(NSObject*, NSObject*, unsigned) { return 1; }

    static void describe(objc::ClassBuilder<BVWebViewDummyDelegate>& builder);
};
