/*
 * Runs one engine page behind a scroll view and reports its loads to a delegate. The constructor
 * stacks the views and then attaches the engine's callbacks. Loads, history and scripts go down to
 * the engine; events come back through the callbacks, which update the loading flags and send the
 * delegate messages. Scrolling passes both ways, with m_mirroringPage to stop an echo. Without an
 * engine, loads fail later on the main queue, and history and script calls do nothing or give an
 * empty result.
 */
#include "UIWebView.h"

#include "ClassBuilder.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "ProtocolSend.h"
#include "UIWebViewDelegate.h"
#include "NSError.h"
#include "UIWebBrowserView.h"
#include "WebEngineView.h"

OBJC_IMPLEMENT_CLASS(UIWebView)
OBJC_IMPLEMENT_PROTOCOL("UIWebViewDelegate")

UIWebView::UIWebView(CGRect frame)
    : UIView(frame)
    , m_scrollView(make<UIScrollView>(CGRectMake(0, 0, frame.size.width, frame.size.height)))
{
    auto browserView = make<UIWebBrowserView>(this);
    browserView->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
    m_internal = make<UIWebViewInternal>(browserView.get());
    // Added before the scroll view, so that it lies below it.
    addSubview(browserView.get());
    m_scrollView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    m_scrollView->setDelegate(this);
    addSubview(m_scrollView.get());
    attachEngine();
}

UIWebBrowserView* UIWebView::browserView() const
{
    return m_internal->browserView();
}

// Defined here, where WebEngineView is a complete type, because unique_ptr needs that to delete
// the engine.
UIWebView::~UIWebView() = default;

void UIWebView::dealloc()
{
    // Someone else may still hold the scroll view, so it is cut off from this delegate before the
    // web view goes.
    m_scrollView->setDelegate(nullptr);
    UIView::dealloc();
}

void UIWebView::attachEngine()
{
    m_engine = WebEngineView::create(frame().size);
    if (!m_engine)
        return;
    m_engine->onLoad = [this](WebEngineView::LoadEvent event) {
        // The delegate may release the last outside reference to the view while it handles the
        // message; this keeps the view alive until the callback ends.
        KeepAlive keep(this);
        if (event == WebEngineView::LoadEvent::Started) {
            m_loading = true;
            // Cleared at the start, so that an earlier failure does not silence the finish of this
            // load.
            m_failed = false;
            objc::send<&UIWebViewDelegate::webViewDidStartLoad>(m_delegate, this);
        } else if (event == WebEngineView::LoadEvent::Finished) {
            m_loading = false;
            // A failed load has told its delegate already.
            if (!m_failed)
                objc::send<&UIWebViewDelegate::webViewDidFinishLoad>(m_delegate, this);
        }
    };
    m_engine->onLoadFailed = [this](const std::string& url, int code, const std::string& message, bool) {
        KeepAlive keep(this);
        m_loading = false;
        // Stays set until the next Started event, so a Finished event that follows the failure is
        // not reported as a success.
        m_failed = true;
        Ref<NSError> error = NSError::errorWithDescription(UIWebViewErrorDomain, code, message.empty() ? "The page could not be loaded: " + url : message);
        objc::send<&UIWebViewDelegate::webViewDidFailLoadWithError>(m_delegate, this, error);
    };
    m_engine->onNavigation = [this](const WebEngineView::Navigation& navigation, WebEngineView::PolicyDecision decide) {
        KeepAlive keep(this);
        Ref<NSURL> url = NSURL::URLWithString(navigation.url);
        // When URLWithString gives no URL for the address, one is built directly from the text, so
        // the delegate is still asked with a request.
        if (!url)
            url = make<NSURL>(navigation.url);
        auto request = NSURLRequest::requestWithURL(url);
        // The leading 1 is the answer used when the delegate gives none, so the navigation is then
        // allowed. An answer of 0 refuses it and other values allow it. The engine's type number
        // is cast unchanged: 3 arrives as UIWebViewNavigationTypeReload.
        decide(objc::sendOr<&UIWebViewDelegate::webViewShouldStartLoadWithRequest>(1, m_delegate, this, request,
                   static_cast<UIWebViewNavigationType>(navigation.navigationType))
            != 0);
    };
    m_engine->onScroll = [this](CGPoint offset, CGSize contentSize) {
        KeepAlive keep(this);
        // Changing the content size or offset can call scrollViewDidScroll; the flag marks these
        // changes as the page's own.
        m_mirroringPage = true;
        m_scrollView->setContentSize(contentSize);
        m_scrollView->setContentOffset(offset);
        m_mirroringPage = false;
    };
}

void UIWebView::failUnavailable()
{
    // Told later, as an engine would, not inside the call that loads.
    Ref<UIWebView> self(this);
    // The block holds a strong reference, so the view lives until the failure is told. The
    // delegate is read when the block runs, so one set just after the load call still hears of it.
    dispatch_async(dispatch_get_main_queue(), [self] {
        Ref<NSError> error = NSError::errorWithDescription(UIWebViewErrorDomain, UIWebViewErrorEngineUnavailable, "No web engine: there is no display.");
        objc::send<&UIWebViewDelegate::webViewDidFailLoadWithError>(self->m_delegate, self.get(), error);
    });
}

void UIWebView::setDelegate(NSObject* delegate)
{
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UIWebView::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UIWebView::loadRequest(NSURLRequest* request)
{
    // Stored before the engine check, so request() returns it even when the load fails for want of
    // an engine.
    m_request = request;
    if (!m_engine)
        return failUnavailable();
    // With an engine, a null request or one without a URL starts no load.
    if (request && request->URL())
        m_engine->loadURL(request->URL()->absoluteString());
}

void UIWebView::loadHTMLString(NSString* html, NSURL* baseURL)
{
    // Without a base URL there is no address to make a request from, so request() becomes null.
    m_request = baseURL ? NSURLRequest::requestWithURL(Ref<NSURL>(baseURL)) : nullptr;
    if (!m_engine)
        return failUnavailable();
    m_engine->loadHTML(html ? html->UTF8String() : std::string(), baseURL ? baseURL->absoluteString() : std::string());
}

void UIWebView::goBack()
{
    if (m_engine)
        m_engine->goBack();
}

void UIWebView::goForward()
{
    if (m_engine)
        m_engine->goForward();
}

void UIWebView::reload()
{
    if (m_engine)
        m_engine->reload();
}

void UIWebView::stopLoading()
{
    if (m_engine)
        m_engine->stopLoading();
}

bool UIWebView::canGoBack() const
{
    return m_engine && m_engine->canGoBack();
}

bool UIWebView::canGoForward() const
{
    return m_engine && m_engine->canGoForward();
}

Ref<NSString> UIWebView::stringByEvaluatingJavaScriptFromString(NSString* script)
{
    if (!m_engine || !script)
        return NSString::create("");
    // Held across the wait, so the view and its engine outlast whatever runs before the value
    // arrives.
    KeepAlive keep(this);
    WebScriptValue value = m_engine->evaluateAndWait(script->UTF8String());
    switch (value.kind) {
    case WebScriptValue::Kind::Undefined:
    case WebScriptValue::Kind::Null:
    case WebScriptValue::Kind::Exception:
        return NSString::create("");
    default:
        return NSString::create(value.text);
    }
}

void UIWebView::scrollViewDidScroll(UIScrollView* scrollView)
{
    // Passes on only changes that did not come from the page. If the page scrolls to (0, 120),
    // onScroll sets that offset with m_mirroringPage true, and it is not sent back to the engine;
    // a drag to (0, 120) finds the flag false and moves the page.
    if (m_engine && !m_mirroringPage && scrollView == m_scrollView.get())
        m_engine->scrollTo(scrollView->contentOffset());
}

void UIWebView::layoutSubviews()
{
    browserView()->setFrame(bounds());
    // The engine is resized only on a real change, so a layout pass at an unchanged 320 by 480
    // leaves the page as it is.
    if (m_engine && m_engine->size() != bounds().size)
        m_engine->setSize(bounds().size);
}

void UIWebView::touchesEndedImpl(NSArray* touches, UIEvent*)
{
    // A touch that ends is a tap on the page where it was lifted.
    if (m_engine)
        m_engine->clickAtTouch(touches, this);
}

void UIWebView::describe(objc::ClassBuilder<UIWebView>& b)
{
    // The setter is the Impl method, because setDelegate sends `setDelegate:` itself and would
    // never return if bound here.
    b.property<&UIWebView::delegate, &UIWebView::setDelegateImpl>("delegate", { .weak = true });
    b.property<&UIWebView::scrollView>("scrollView");
    b.ivar<&UIWebView::m_internal>("_internal");
    b.property<&UIWebView::request>("request");
    b.property<&UIWebView::isLoading>("loading", { .getter = "isLoading" });
    b.property<&UIWebView::canGoBack>("canGoBack");
    b.property<&UIWebView::canGoForward>("canGoForward");
    b.method<&UIWebView::loadRequest>("loadRequest:");
    b.method<&UIWebView::loadHTMLString>("loadHTMLString:baseURL:");
    b.method<&UIWebView::goBack>("goBack");
    b.method<&UIWebView::goForward>("goForward");
    b.method<&UIWebView::reload>("reload");
    b.method<&UIWebView::stopLoading>("stopLoading");
    b.method<&UIWebView::stringByEvaluatingJavaScriptFromString>("stringByEvaluatingJavaScriptFromString:");
    // Makes the scroll callback reachable through the runtime, as the scroll view's delegate.
    objc::adoptProtocol<UIScrollViewDelegate, &UIScrollViewDelegate::scrollViewDidScroll>(b);
}
