/*
 * Ties navigation callbacks to their Objective-C selectors, so that WKWebView can send them
 * through the runtime to a delegate it holds as a plain NSObject.
 */
#pragma once

#include "NSError.h"
#include "ProtocolTable.h"

class WKWebView;
class WKNavigation;
class WKNavigationAction;
class WKDecisionHandler;

// What a WKWebView tells of its navigations, and its question before each;
// every method optional. A delegate that decides calls the handler once.
struct WKNavigationDelegate {
    OBJC_PROTOCOL(WKNavigationDelegate)
    virtual ~WKNavigationDelegate() = default;

    // Asked only of a delegate that responds to it; otherwise the navigation is allowed. A
    // delegate that is asked may keep the handler and answer later, but dropping it unanswered
    // cancels, and so does this empty body.
    virtual void webViewDecidePolicyForNavigationAction(WKWebView*, WKNavigationAction*, WKDecisionHandler*) { }
    virtual void webViewDidStartProvisionalNavigation(WKWebView*, WKNavigation*) { }
    virtual void webViewDidCommitNavigation(WKWebView*, WKNavigation*) { }
    // Not sent for a load that has already been reported as failed.
    virtual void webViewDidFinishNavigation(WKWebView*, WKNavigation*) { }
    // One failure brings one of the two failure messages: this one before the commit, the next one
    // after it.
    virtual void webViewDidFailProvisionalNavigation(WKWebView*, WKNavigation*, NSError*) { }
    virtual void webViewDidFailNavigation(WKWebView*, WKNavigation*, NSError*) { }
    // By this time the web view has cleared its loading flag and its current navigation, so the
    // delegate may start a reload from here.
    virtual void webViewWebContentProcessDidTerminate(WKWebView*) { }

    using Self = WKNavigationDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::webViewDecidePolicyForNavigationAction, "webView:decidePolicyForNavigationAction:decisionHandler:">,
        objc::Optional<&Self::webViewDidStartProvisionalNavigation, "webView:didStartProvisionalNavigation:">,
        objc::Optional<&Self::webViewDidCommitNavigation, "webView:didCommitNavigation:">,
        objc::Optional<&Self::webViewDidFinishNavigation, "webView:didFinishNavigation:">,
        objc::Optional<&Self::webViewDidFailProvisionalNavigation, "webView:didFailProvisionalNavigation:withError:">,
        objc::Optional<&Self::webViewDidFailNavigation, "webView:didFailNavigation:withError:">,
        objc::Optional<&Self::webViewWebContentProcessDidTerminate, "webViewWebContentProcessDidTerminate:">>;
};
