/*
 * Follows page loads by hooking the classes of navigation delegates. hookDelegateClass pairs
 * protocol methods with functions that update the loading mark in BVWKWebView: a start sets it,
 * and a finish, a failure or the end of the web process clears it. A finish also injects the page
 * agent, because a new document keeps no scripts from the one before. The policy hook only logs
 * and takes no part in the decision.
 */
#include "NSObject+WKNavigationDelegate_BVWKWebView.h"

#include "BVMethodHook.h"
#include "BVWKWebView.h"
#include "NSLog.h"
#include "WKDecisionHandler.h"
#include "WKNavigation.h"
#include "WKNavigationAction.h"
#include "WKNavigationDelegate.h"
#include "WKWebView+BVWKWebView.h"
#include "WKWebView.h"

namespace {

// A delegate without the decision allows every navigation.
void wkAllowNavigation(NSObject*, SEL, NSObject*, NSObject*, NSObject* decisionHandler)
{
    // Serves as the added method for classes that lack the policy decision. An empty one would
    // never call the handler, and WebKit would hold each navigation.
    if (auto* handler = objc_cast<WKDecisionHandler>(decisionHandler))
        (*handler)(WKNavigationActionPolicyAllow);
}

void wkDidStartProvisionalNavigation(NSObject*, NSObject* webView, NSObject*)
{
    NSLog("bvWKWebView:DidStartProvisionalNavigation:");
    // Marked at the provisional stage, while the old document is still in place; its readyState of
    // "complete" would otherwise pass for that of the new page.
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), false);
}

void wkDidFinishNavigation(NSObject*, NSObject* webView, NSObject*)
{
    NSLog("bvWKWebView:didFinishNavigation:");
    if (auto* view = objc_cast<WKWebView>(webView)) {
        // The mark is cleared before the injection starts, and the injection is asynchronous, so a
        // waiter can go on before the page agent has run.
        BVWKWebView::setWebViewReady(view, true);
        BVWKWebViewAdditions::bvInjectAutomationLibrary(view);
    }
}

void wkDidFailProvisionalNavigation(NSObject*, NSObject* webView, NSObject*, NSObject*)
{
    NSLog("bvWKWebView:didFailProvisionalNavigation:withError:");
    // A provisional failure leaves the previous page in place, so the view is usable again.
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), true);
}

// A page that failed after commit, or whose web process died, is no longer
// loading: left marked, it would never count as ready.
void wkDidFailNavigation(NSObject*, NSObject* webView, NSObject*, NSObject*)
{
    NSLog("bvWKWebView:didFailNavigation:withError:");
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), true);
}

void wkWebContentProcessDidTerminate(NSObject*, NSObject* webView)
{
    NSLog("bvWKWebViewWebContentProcessDidTerminate:");
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), true);
}

void wkDecidePolicyForNavigationAction(NSObject*, NSObject*, NSObject*, NSObject*)
{
    NSLog("bvWKWebView:decidePolicyForNavigationAction:decisionHandler:");
}

// Pairs a hook with the text for a class that lacks its method; for the finish hook this reads
// "WKWebView navigationDelegate missing -webView:didFinishNavigation: method".
template<typename H>
BVMethodHook::DelegateMethod wkNavigationDelegateMethod()
{
    return { BVMethodHook::method<H>(), std::string("WKWebView navigationDelegate missing -") + sel_getName(H::selector()) + " method" };
}

}

namespace WKNavigationDelegate_BVWKWebView {

void hookDelegateClass(Class* cls)
{
    using BVMethodHook::ProtocolHook;
    using Delegate = WKNavigationDelegate;
    // Built on the first call and reused for later classes. Only the policy entry names a default
    // of its own, since it alone must answer a handler.
    static const BVMethodHook::DelegateMethod methods[] = {
        wkNavigationDelegateMethod<ProtocolHook<&Delegate::webViewDidStartProvisionalNavigation, &wkDidStartProvisionalNavigation>>(),
        wkNavigationDelegateMethod<ProtocolHook<&Delegate::webViewDidFinishNavigation, &wkDidFinishNavigation>>(),
        wkNavigationDelegateMethod<ProtocolHook<&Delegate::webViewDidFailProvisionalNavigation, &wkDidFailProvisionalNavigation>>(),
        wkNavigationDelegateMethod<ProtocolHook<&Delegate::webViewDecidePolicyForNavigationAction, &wkDecidePolicyForNavigationAction, &wkAllowNavigation>>(),
        wkNavigationDelegateMethod<ProtocolHook<&Delegate::webViewDidFailNavigation, &wkDidFailNavigation>>(),
        wkNavigationDelegateMethod<ProtocolHook<&Delegate::webViewWebContentProcessDidTerminate, &wkWebContentProcessDidTerminate>>(),
    };
    // The setNavigationDelegate: hook looks for this marker and skips a class that responds to it,
    // which keeps a second delegate of the same class from having its methods hooked twice.
    BVMethodHook::installOnDelegateClass(cls, "bvSwizzledWKNavigationDelegate:", methods);
    NSLog("Exchanged the WKWebView navigationDelegate methods of %@", cls->name());
}

}
