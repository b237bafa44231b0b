/*
 * Gets the automation library into pages shown by a UIWebView. The setDelegate: hook, installed at
 * class load, passes a new delegate class to the delegate hooks before the original setter runs,
 * then checks whether the current page is already far enough along to be injected at once. The
 * remaining functions run or probe the page scripts and read the scroll position, and keep no
 * state here.
 */
#include "UIWebView+BVWebView.h"

#include "BVMethodHook.h"
#include "BVWebScriptFactory.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "NSObject+UIWebViewDelegate_BVWebView.h"
#include "NSThread.h"
#include "UIWebView.h"

namespace {

void uiWebViewSetDelegate(const BVMethodHook::Call<void, NSObject*>& call, NSObject* delegate)
{
    // Answering this selector marks a class as already hooked, so a second delegate of the same
    // class is not hooked again. Hooking comes before the original call so that whatever the
    // setter asks of the delegate meets the hooked class.
    if (delegate && !delegate->respondsToSelector("bvSwizzledUIWebViewDelegate:"_sel))
        UIWebViewDelegate_BVWebView::hookDelegateClass(delegate->isa());
    call.original(delegate);
    auto* webView = objc_cast<UIWebView>(call.self());
    // A page that loaded before this delegate was set may send it no further load callback, so its
    // state is asked for here. "loading" injects nothing, while "interactive" and "complete"
    // inject now. Scripts are evaluated on the main thread only.
    if (delegate && webView && NSThread::isMainThread()) {
        std::string state = webView->stringByEvaluatingJavaScriptFromString(NSString::create("document.readyState").get())->UTF8String();
        if (state == "interactive" || state == "complete")
            BVWebViewAdditions::bvInjectAutomationLibrary(webView);
    }
}

}

OBJC_LOAD_HOOK(installUIWebViewHooks)
{
    NSLog("+[UIWebView (BVWebView) load]");
    Ref<NSError> error;
    if (!BVMethodHook::install<BVMethodHook::Hook<BVMethodHook::Named<"setDelegate:">, void(NSObject*), &uiWebViewSetDelegate>>(UIWebView::staticClass(), &error))
        NSLog("Error swizzling -[UIWebView setDelegate:]: %@", error);
}

namespace BVWebViewAdditions {

void bvInjectAutomationLibrary(UIWebView* self)
{
    Ref<NSString> result = self->stringByEvaluatingJavaScriptFromString(BVWebScriptFactory::webScript().get());
    NSLog("Injecting jsLib: '%@'", result);
    // The HTML element model's library comes with every page agent.
    self->stringByEvaluatingJavaScriptFromString(BVWebScriptFactory::htmlLibraryScript().get());
}

bool bvIsAutomationLibraryInjected(UIWebView* self)
{
    return self->stringByEvaluatingJavaScriptFromString(BVWebScriptFactory::existsWebScript().get())->boolValue();
}

CGPoint scrollViewContentOffset(UIWebView* self)
{
    // Only direct subviews are searched, in list order; a scroll view nested deeper is not found.
    for (const Ref<UIView>& subview : self->subviewList()) {
        if (auto* scrollView = objc_cast<UIScrollView>(subview.get()))
            return scrollView->contentOffset();
    }
    return CGPointZero;
}

void didPresentModalView(UIWebView*, UIView* view)
{
    NSLog("Modal view %@ presented", view);
}

}
