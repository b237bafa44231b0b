/*
 * Allows every navigation and registers its delegate methods with the runtime, where the hooks can
 * find and replace them.
 */
#include "BVWKWebViewDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "WKDecisionHandler.h"
#include "WKNavigationAction.h"
#include "WKWebView.h"

OBJC_IMPLEMENT_CLASS(BVWKWebViewDummyDelegate)

void BVWKWebViewDummyDelegate::webViewDecidePolicyForNavigationAction(WKWebView*, WKNavigationAction*, WKDecisionHandler* handler)
{
    // WebKit holds the navigation until the handler is called, so returning without an answer
    // would stall the page.
    if (handler)
        (*handler)(WKNavigationActionPolicyAllow);
}

void BVWKWebViewDummyDelegate::describe(objc::ClassBuilder<BVWKWebViewDummyDelegate>& b)
{
    using Delegate = WKNavigationDelegate;
    objc::adoptProtocol<Delegate, &Delegate::webViewDidStartProvisionalNavigation, &Delegate::webViewDidFinishNavigation,
        &Delegate::webViewDidFailProvisionalNavigation, &Delegate::webViewDecidePolicyForNavigationAction>(b);
}
