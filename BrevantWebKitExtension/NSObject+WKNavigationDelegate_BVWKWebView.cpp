#include "NSObject+WKNavigationDelegate_BVWKWebView.h"

#include "BVSwizzledImpl.h"
#include "BVWKWebView.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "WKDecisionHandler.h"
#include "WKWebView+BVWKWebView.h"
#include "WKWebView.h"

namespace {

void webViewDidStartProvisionalNavigationImpl(NSObject*, SEL, NSObject*, NSObject*) { }
void webViewDidFinishNavigationImpl(NSObject*, SEL, NSObject*, NSObject*) { }
void webViewDidFailProvisionalNavigationWithErrorImpl(NSObject*, SEL, NSObject*, NSObject*, NSObject*) { }
void webViewDidFailNavigationWithErrorImpl(NSObject*, SEL, NSObject*, NSObject*, NSObject*) { }
void webViewWebContentProcessDidTerminateImpl(NSObject*, SEL, NSObject*) { }
void webViewDecidePolicyForNavigationActionDecisionHandlerImpl(NSObject*, SEL, NSObject*, NSObject*, NSObject* decisionHandler)
{
    if (auto* handler = objc_cast<WKDecisionHandler>(decisionHandler))
        (*handler)(WKNavigationActionPolicyAllow);
}

// Each hook ends in the delegate's own method, which the exchange left under
// the hook's selector.
void bvDidStartProvisionalNavigation(NSObject* self, SEL, NSObject* webView, NSObject* navigation)
{
    NSLog("bvWKWebView:DidStartProvisionalNavigation:");
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), false);
    msgSend(self, "bvWebView:didStartProvisionalNavigation:"_sel, webView, navigation);
}

void bvDidFinishNavigation(NSObject* self, SEL, NSObject* webView, NSObject* navigation)
{
    NSLog("bvWKWebView:didFinishNavigation:");
    if (auto* view = objc_cast<WKWebView>(webView)) {
        BVWKWebView::setWebViewReady(view, true);
        BVWKWebViewAdditions::bvInjectAutomationLibrary(view);
    }
    msgSend(self, "bvWebView:didFinishNavigation:"_sel, webView, navigation);
}

void bvDidFailProvisionalNavigation(NSObject* self, SEL, NSObject* webView, NSObject* navigation, NSObject* error)
{
    NSLog("bvWKWebView:didFailProvisionalNavigation:withError:");
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), true);
    msgSend(self, "bvWebView:didFailProvisionalNavigation:withError:"_sel, webView, navigation, error);
}

// A page that failed after commit, or whose web process died, is no longer
// loading: left marked, it would never count as ready.
void bvDidFailNavigation(NSObject* self, SEL, NSObject* webView, NSObject* navigation, NSObject* error)
{
    NSLog("bvWKWebView:didFailNavigation:withError:");
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), true);
    msgSend(self, "bvWebView:didFailNavigation:withError:"_sel, webView, navigation, error);
}

void bvWebContentProcessDidTerminate(NSObject* self, SEL, NSObject* webView)
{
    NSLog("bvWKWebViewWebContentProcessDidTerminate:");
    BVWKWebView::setWebViewReady(objc_cast<WKWebView>(webView), true);
    msgSend(self, "bvWebViewWebContentProcessDidTerminate:"_sel, webView);
}

void bvDecidePolicyForNavigationAction(NSObject* self, SEL, NSObject* webView, NSObject* action, NSObject* decisionHandler)
{
    NSLog("bvWKWebView:decidePolicyForNavigationAction:decisionHandler:");
    msgSend(self, "bvWebView:decidePolicyForNavigationAction:decisionHandler:"_sel, webView, action, decisionHandler);
}

}

namespace WKNavigationDelegate_BVWKWebView {

void installHooks()
{
    Class* root = NSObject::staticClass();
    class_addMethod(root, "bvWebView:didStartProvisionalNavigation:"_sel, objc::imp(&bvDidStartProvisionalNavigation), "v@:@@");
    class_addMethod(root, "bvWebView:didFinishNavigation:"_sel, objc::imp(&bvDidFinishNavigation), "v@:@@");
    class_addMethod(root, "bvWebView:didFailProvisionalNavigation:withError:"_sel, objc::imp(&bvDidFailProvisionalNavigation), "v@:@@@");
    class_addMethod(root, "bvWebView:decidePolicyForNavigationAction:decisionHandler:"_sel, objc::imp(&bvDecidePolicyForNavigationAction), "v@:@@@");
    class_addMethod(root, "bvWebView:didFailNavigation:withError:"_sel, objc::imp(&bvDidFailNavigation), "v@:@@@");
    class_addMethod(root, "bvWebViewWebContentProcessDidTerminate:"_sel, objc::imp(&bvWebContentProcessDidTerminate), "v@:@");
}

void hookDelegateClass(Class* cls)
{
    static const BVHookedDelegateMethod methods[] = {
        { "webView:didStartProvisionalNavigation:", "bvWebView:didStartProvisionalNavigation:", objc::imp(&webViewDidStartProvisionalNavigationImpl),
            "v@:@@" },
        { "webView:didFinishNavigation:", "bvWebView:didFinishNavigation:", objc::imp(&webViewDidFinishNavigationImpl), "v@:@@" },
        { "webView:didFailProvisionalNavigation:withError:", "bvWebView:didFailProvisionalNavigation:withError:",
            objc::imp(&webViewDidFailProvisionalNavigationWithErrorImpl), "v@:@@@" },
        { "webView:decidePolicyForNavigationAction:decisionHandler:", "bvWebView:decidePolicyForNavigationAction:decisionHandler:",
            objc::imp(&webViewDecidePolicyForNavigationActionDecisionHandlerImpl), "v@:@@@" },
        { "webView:didFailNavigation:withError:", "bvWebView:didFailNavigation:withError:", objc::imp(&webViewDidFailNavigationWithErrorImpl),
            "v@:@@@" },
        { "webViewWebContentProcessDidTerminate:", "bvWebViewWebContentProcessDidTerminate:", objc::imp(&webViewWebContentProcessDidTerminateImpl),
            "v@:@" },
    };
    bvHookDelegateClass(cls, "bvSwizzledWKNavigationDelegate:", methods, "WKWebView navigationDelegate missing");
    NSLog("Exchanged the WKWebView navigationDelegate methods of %@", cls->name());
}

}
