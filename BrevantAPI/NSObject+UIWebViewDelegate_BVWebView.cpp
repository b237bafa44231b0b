/*
 * Hooks the UIWebView delegate so that page loading drives the readiness flag and page scripts can
 * call native code. A load start marks the view unready; its finish or failure clears the mark,
 * and a finish also injects the automation library. The question whether to load doubles as a
 * message channel: two private schemes are handled here and refused, and other requests go on to
 * the original delegate. hookDelegateClass installs all four hooks on a delegate's class.
 */
#include "NSObject+UIWebViewDelegate_BVWebView.h"

#include "BVMethodHook.h"
#include "BVWebView.h"
#include "NSLog.h"
#include "NSURLRequest.h"
#include "UIWebView+BVWebView.h"
#include "UIWebView.h"
#include "UIWebViewDelegate.h"

namespace {

void uiWebViewDidStartLoad(NSObject*, NSObject* webView)
{
    NSLog("bvWebViewDidStartLoad:");
    BVWebView::setWebViewUnready(objc_cast<UIWebView>(webView), true);
}

void uiWebViewDidFinishLoad(NSObject*, NSObject* webView)
{
    NSLog("bvWebViewDidFinishLoad:");
    if (auto* view = objc_cast<UIWebView>(webView)) {
        BVWebView::setWebViewUnready(view, false);
        // Injected after every finished load, because a new page starts with a fresh script
        // context.
        BVWebViewAdditions::bvInjectAutomationLibrary(view);
    }
}

void uiWebViewDidFailLoad(NSObject*, NSObject* webView, NSObject*)
{
    NSLog("bvWebView:didFailLoadWithError:");
    // A failed load clears the mark as well, or the view would stay unready; no library is
    // injected.
    BVWebView::setWebViewUnready(objc_cast<UIWebView>(webView), false);
}

using UIWebViewShouldStartCall = BVMethodHook::Call<signed char, NSObject*, NSObject*, unsigned>;

// The page agent's own schemes never reach the delegate.
signed char uiWebViewShouldStartLoad(const UIWebViewShouldStartCall& call, NSObject* webView, NSObject* request, unsigned navigationType)
{
    auto* loadRequest = objc_cast<NSURLRequest>(request);
    NSURL* url = loadRequest ? loadRequest->URL() : nullptr;
    // A request of another class or without a URL gives an empty scheme, which matches neither
    // branch and goes to the delegate.
    std::string scheme = url ? url->scheme() : std::string();
    if (scheme == "bvlibjscallback") {
        std::string handle = url->resourceSpecifier();
        NSLog("Javascript event callback triggered for event '%@'", handle);
        // Run outside the table's lock: a block may remove its own listener.
        if (BVWebView::Listener listener = BVWebView::javascriptEventListener(handle))
            listener();
        // Zero refuses the load, so the page stays where it is. This holds even when no listener
        // is registered for the handle.
        return 0;
    }
    if (scheme == "bvlog") {
        // The script sends its text percent-encoded: bvlog:a%20b is logged as "a b". Text that
        // cannot be decoded is logged as "(null)".
        std::optional<std::string> text = stringByRemovingPercentEncoding(url->resourceSpecifier());
        NSLog("Javascript log: %@", text ? *text : std::string("(null)"));
        return 0;
    }
    return call.original(webView, request, navigationType);
}

// Pairs a hook with the message for a delegate that lacks the method, built from the hook's own
// selector so the two cannot disagree.
template<typename H>
BVMethodHook::DelegateMethod uiWebViewDelegateMethod()
{
    return { BVMethodHook::method<H>(), std::string("UIWebView delegate missing -") + sel_getName(H::selector()) + " method" };
}

}

namespace UIWebViewDelegate_BVWebView {

void hookDelegateClass(Class* cls)
{
    // Built once on the first call and reused for every later delegate class.
    static const BVMethodHook::DelegateMethod methods[] = {
        uiWebViewDelegateMethod<BVMethodHook::ProtocolHook<&UIWebViewDelegate::webViewDidStartLoad, &uiWebViewDidStartLoad>>(),
        uiWebViewDelegateMethod<BVMethodHook::ProtocolHook<&UIWebViewDelegate::webViewDidFinishLoad, &uiWebViewDidFinishLoad>>(),
        uiWebViewDelegateMethod<BVMethodHook::ProtocolHook<&UIWebViewDelegate::webViewDidFailLoadWithError, &uiWebViewDidFailLoad>>(),
        // A delegate without the question allows every load.
        uiWebViewDelegateMethod<BVMethodHook::ProtocolHook<&UIWebViewDelegate::webViewShouldStartLoadWithRequest, &uiWebViewShouldStartLoad, static_cast<signed char>(1)>>(),
    };
    BVMethodHook::installOnDelegateClass(cls, "bvSwizzledUIWebViewDelegate:", methods);
    NSLog("Exchanged the UIWebView delegate methods of %@", cls->name());
}

}
