#pragma once

#include "NSObject.h"
#include "WKNavigationDelegate.h"

// The navigation delegate a wrapper gives a WKWebView that has none, so that
// its class is hooked and its pages tracked: it allows every navigation.
class BVWKWebViewDummyDelegate : public NSObject, public WKNavigationDelegate {
    OBJC_CLASS(BVWKWebViewDummyDelegate, NSObject)
public:
    BVWKWebViewDummyDelegate() = default;

    void webViewDecidePolicyForNavigationAction(WKWebView* webView, WKNavigationAction* action, WKDecisionHandler* decisionHandler) override;

    static void describe(objc::ClassBuilder<BVWKWebViewDummyDelegate>& builder);
};
