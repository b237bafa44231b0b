#pragma once

#include "NSObject.h"

// The navigation delegate a wrapper gives a WKWebView that has none, so that
// its class is hooked and its pages tracked: it allows every navigation.
class BVWKWebViewDummyDelegate : public NSObject {
    OBJC_CLASS(BVWKWebViewDummyDelegate, NSObject)
public:
    BVWKWebViewDummyDelegate() = default;

    void webViewDidStartProvisionalNavigation(NSObject*, NSObject*) { }
    void webViewDidFinishNavigation(NSObject*, NSObject*) { }
    void webViewDidFailProvisionalNavigationWithError(NSObject*, NSObject*, NSObject*) { }
    void webViewDecidePolicyForNavigationAction(NSObject* webView, NSObject* action, NSObject* decisionHandler);

    static void describe(objc::ClassBuilder<BVWKWebViewDummyDelegate>& builder);
};
