#include "BVWKWebViewDummyDelegate.h"

#include "ClassBuilder.h"
#include "WKDecisionHandler.h"

OBJC_IMPLEMENT_CLASS(BVWKWebViewDummyDelegate)

void BVWKWebViewDummyDelegate::webViewDecidePolicyForNavigationAction(NSObject*, NSObject*, NSObject* decisionHandler)
{
    if (auto* handler = objc_cast<WKDecisionHandler>(decisionHandler))
        (*handler)(WKNavigationActionPolicyAllow);
}

void BVWKWebViewDummyDelegate::describe(objc::ClassBuilder<BVWKWebViewDummyDelegate>& b)
{
    b.adoptsProtocol("WKNavigationDelegate");
    b.method<&BVWKWebViewDummyDelegate::webViewDidStartProvisionalNavigation>("webView:didStartProvisionalNavigation:");
    b.method<&BVWKWebViewDummyDelegate::webViewDidFinishNavigation>("webView:didFinishNavigation:");
    b.method<&BVWKWebViewDummyDelegate::webViewDidFailProvisionalNavigationWithError>("webView:didFailProvisionalNavigation:withError:");
    b.method<&BVWKWebViewDummyDelegate::webViewDecidePolicyForNavigationAction>("webView:decidePolicyForNavigationAction:decisionHandler:");
}
