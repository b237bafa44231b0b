/*
 * Tracks whether a WKWebView is loading and runs scripts in it. The loading marks sit in one table
 * shared by all wrappers, which the navigation-delegate hooks update through setWebViewReady; a
 * wait combines that mark with the page's own document.readyState. Scripts give null on the main
 * thread, so isReady() is false there and the waits belong on a command thread.
 */
#include "BVWKWebView.h"

#include "BVWebViewReadiness.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSThread.h"
#include "WKWebView+BVWKWebView.h"
#include "WKWebView.h"

#include <limits>

OBJC_IMPLEMENT_CLASS(BVWKWebView)

namespace {

BVWebViewLoadingMarks s_notReady;

}

BVWKWebView::~BVWKWebView()
{
    if (!m_dummyDelegate)
        return;
    // The closure may run after this object is gone, so it holds its own references to the view
    // and the dummy and does not capture this.
    Ref<UIView> view = this->view();
    Ref<BVWKWebViewDummyDelegate> dummy = std::move(m_dummyDelegate);
    auto clear = [view, dummy] {
        // A delegate the application has set in the meantime stays; only the dummy is taken off.
        auto* webView = objc_cast<WKWebView>(view.get());
        if (webView && webView->navigationDelegate() == dummy.get())
            webView->setNavigationDelegate(nullptr);
    };
    if (NSThread::isMainThread())
        clear();
    else
        dispatch_async(dispatch_get_main_queue(), clear);
}

bool BVWKWebView::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(WKWebView::staticClass());
}

void BVWKWebView::setWebViewReady(WKWebView* webView, bool ready)
{
    s_notReady.setLoading(webView, !ready);
}

bool BVWKWebView::isWebViewReady(WKWebView* webView)
{
    return !s_notReady.isLoading(webView);
}

Ref<WKWebView> BVWKWebView::webView()
{
    Ref<WKWebView> webView = objc_cast<WKWebView>(view());
    if (!webView)
        return nullptr;
    // The block captures locals by reference, so it has to finish before this method returns.
    dispatch_main_thread([&] {
        if (webView->navigationDelegate())
            return;
        // The destructor later compares this reference with the view's delegate. Setting the
        // delegate must come before the message below: the setter's hook patches the dummy's
        // class, and only then does the message reach a patched method.
        m_dummyDelegate = make<BVWKWebViewDummyDelegate>();
        webView->setNavigationDelegate(m_dummyDelegate.get());
        // Through the runtime, so the finish hook marks the view ready and injects.
        msgSend(m_dummyDelegate.get(), "webView:didFinishNavigation:"_sel, static_cast<NSObject*>(webView.get()), static_cast<NSObject*>(nullptr));
    });
    return webView;
}

void BVWKWebView::injectAutomationScript()
{
    Ref<WKWebView> webView = this->webView();
    if (webView && !BVWKWebViewAdditions::bvIsAutomationLibraryInjected(webView.get()))
        BVWKWebViewAdditions::bvInjectAutomationLibrary(webView.get());
}

void BVWKWebView::waitUntilReady()
{
    waitUntilReadyOrTimeout(std::numeric_limits<double>::infinity());
}

bool BVWKWebView::waitUntilReadyOrTimeout(double seconds)
{
    // Takes the view directly, not through webView(), so waiting never installs a delegate. With
    // no web view the mark test is false, but isReady() is false too.
    Ref<WKWebView> webView = objc_cast<WKWebView>(view());
    return BVWebViewReadiness::waitUntilReadyOrTimeout(
        seconds, [&] { return webView && !isWebViewReady(webView.get()); }, [&] { return isReady(); });
}

bool BVWKWebView::isReady()
{
    Ref<NSObject> state = runScript(NSString::create("document.readyState").get());
    auto* text = objc_cast<NSString>(state.get());
    std::string value = text ? text->UTF8String() : std::string();
    NSLog("Browser readyState: '%@'", value);
    // "interactive" is enough: the document is parsed and scripts can use it, though images may
    // still be loading. A null or non-text result became an empty string above and counts as not
    // ready.
    return value == "complete" || value == "interactive";
}

Ref<NSObject> BVWKWebView::runScript(NSString* script)
{
    Ref<WKWebView> webView = objc_cast<WKWebView>(view());
    return webView ? BVWKWebViewAdditions::bvStringByEvaluatingJavaScriptFromString(webView.get(), script) : nullptr;
}

Ref<NSObject> BVWKWebView::runScriptOnReference(NSString* script, NSString* reference)
{
    // The script is taken as a member of the reference: "click()" on "el" runs "el.click()".
    return runScript(NSString::stringWithFormat("%@.%@", reference, script).get());
}

void BVWKWebView::describe(objc::ClassBuilder<BVWKWebView>& builder)
{
    builder.adopts<BVWebViewAutomation>();
    builder.classMethod<&BVWKWebView::canWrapViewType>("canWrapViewType:");
    builder.property<&BVWKWebView::webView>("webView");
}
