#include "NSObject+UIWebViewDelegate_BVWebView.h"

#include "BVSwizzledImpl.h"
#include "BVWebView.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSURLRequest.h"
#include "UIWebView+BVWebView.h"
#include "UIWebView.h"

namespace {

void webViewDidStartLoadImpl(NSObject*, SEL, NSObject*) { }
void webViewDidFinishLoadImpl(NSObject*, SEL, NSObject*) { }
void webViewDidFailLoadWithErrorImpl(NSObject*, SEL, NSObject*, NSObject*) { }
signed char webViewShouldStartLoadWithRequestNavigationTypeImpl(NSObject*, SEL, NSObject*, NSObject*, unsigned)
{
    return 1;
}

// Each hook ends in the delegate's own method, which the exchange left
// under the hook's selector.
void bvWebViewDidStartLoad(NSObject* self, SEL, NSObject* webView)
{
    NSLog("bvWebViewDidStartLoad:");
    BVWebView::setWebViewUnready(objc_cast<UIWebView>(webView), true);
    msgSend(self, "bvWebViewDidStartLoad:"_sel, webView);
}

void bvWebViewDidFinishLoad(NSObject* self, SEL, NSObject* webView)
{
    NSLog("bvWebViewDidFinishLoad:");
    if (auto* view = objc_cast<UIWebView>(webView)) {
        BVWebView::setWebViewUnready(view, false);
        BVWebViewAdditions::bvInjectAutomationLibrary(view);
    }
    msgSend(self, "bvWebViewDidFinishLoad:"_sel, webView);
}

void bvWebViewDidFailLoadWithError(NSObject* self, SEL, NSObject* webView, NSObject* error)
{
    NSLog("bvWebView:didFailLoadWithError:");
    BVWebView::setWebViewUnready(objc_cast<UIWebView>(webView), false);
    msgSend(self, "bvWebView:didFailLoadWithError:"_sel, webView, error);
}

signed char bvWebViewShouldStartLoad(NSObject* self, SEL, NSObject* webView, NSObject* request, unsigned navigationType)
{
    auto* loadRequest = objc_cast<NSURLRequest>(request);
    NSURL* url = loadRequest ? loadRequest->URL() : nullptr;
    std::string scheme = url ? url->scheme() : std::string();
    if (scheme == "bvlibjscallback") {
        std::string handle = url->resourceSpecifier();
        NSLog("Javascript event callback triggered for event '%@'", handle);
        // Run outside the table's lock: a block may remove its own listener.
        if (BVWebView::Listener listener = BVWebView::javascriptEventListener(handle))
            listener();
        return 0;
    }
    if (scheme == "bvlog") {
        std::optional<std::string> text = stringByRemovingPercentEncoding(url->resourceSpecifier());
        NSLog("Javascript log: %@", text ? *text : std::string("(null)"));
        return 0;
    }
    return msgSend<signed char>(self, "bvWebView:shouldStartLoadWithRequest:navigationType:"_sel, webView, request, navigationType);
}

}

namespace UIWebViewDelegate_BVWebView {

void installHooks()
{
    Class* root = NSObject::staticClass();
    class_addMethod(root, "bvWebViewDidStartLoad:"_sel, objc::imp(&bvWebViewDidStartLoad), "v@:@");
    class_addMethod(root, "bvWebViewDidFinishLoad:"_sel, objc::imp(&bvWebViewDidFinishLoad), "v@:@");
    class_addMethod(root, "bvWebView:didFailLoadWithError:"_sel, objc::imp(&bvWebViewDidFailLoadWithError), "v@:@@");
    class_addMethod(root, "bvWebView:shouldStartLoadWithRequest:navigationType:"_sel, objc::imp(&bvWebViewShouldStartLoad), "c@:@@I");
}

void hookDelegateClass(Class* cls)
{
    static const BVHookedDelegateMethod methods[] = {
        { "webViewDidStartLoad:", "bvWebViewDidStartLoad:", objc::imp(&webViewDidStartLoadImpl), "v@:@" },
        { "webViewDidFinishLoad:", "bvWebViewDidFinishLoad:", objc::imp(&webViewDidFinishLoadImpl), "v@:@" },
        { "webView:didFailLoadWithError:", "bvWebView:didFailLoadWithError:", objc::imp(&webViewDidFailLoadWithErrorImpl), "v@:@@" },
        { "webView:shouldStartLoadWithRequest:navigationType:", "bvWebView:shouldStartLoadWithRequest:navigationType:",
            objc::imp(&webViewShouldStartLoadWithRequestNavigationTypeImpl), "c@:@@I" },
    };
    bvHookDelegateClass(cls, "bvSwizzledUIWebViewDelegate:", methods, "UIWebView delegate missing");
    NSLog("Exchanged the UIWebView delegate methods of %@", cls->name());
}

}
