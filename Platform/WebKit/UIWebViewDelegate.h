#pragma once

#include "NSError.h"
#include "NSURLRequest.h"
#include "ProtocolTable.h"

class UIWebView;
enum UIWebViewNavigationType : unsigned;

// What a UIWebView tells of its loads, and its question before each
// navigation; every method optional.
struct UIWebViewDelegate {
    OBJC_PROTOCOL(UIWebViewDelegate)
    virtual ~UIWebViewDelegate() = default;

    // Non-zero allows the load (a BOOL, as hooks added at run time answer it).
    virtual signed char webViewShouldStartLoadWithRequest(UIWebView*, NSURLRequest*, UIWebViewNavigationType) { return 1; }
    virtual void webViewDidStartLoad(UIWebView*) { }
    virtual void webViewDidFinishLoad(UIWebView*) { }
    virtual void webViewDidFailLoadWithError(UIWebView*, NSError*) { }

    using Self = UIWebViewDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::webViewShouldStartLoadWithRequest, "webView:shouldStartLoadWithRequest:navigationType:">,
        objc::Optional<&Self::webViewDidStartLoad, "webViewDidStartLoad:">,
        objc::Optional<&Self::webViewDidFinishLoad, "webViewDidFinishLoad:">,
        objc::Optional<&Self::webViewDidFailLoadWithError, "webView:didFailLoadWithError:">>;
};
