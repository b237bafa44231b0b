#pragma once

#include "NSURLRequest.h"
#include "UIScrollView.h"
#include "UIScrollViewDelegate.h"
#include "UIView.h"

#include <memory>

class UIWebBrowserView;
class UIWebViewInternal;
class WebEngineView;

enum UIWebViewNavigationType : unsigned {
    UIWebViewNavigationTypeLinkClicked = 0,
    UIWebViewNavigationTypeFormSubmitted = 1,
    UIWebViewNavigationTypeBackForward = 2,
    UIWebViewNavigationTypeReload = 3,
    UIWebViewNavigationTypeFormResubmitted = 4,
    UIWebViewNavigationTypeOther = 5,
};

inline constexpr const char* UIWebViewErrorDomain = "WebKitErrorDomain";
// The load failed because no page can be shown: there is no display.
inline constexpr long UIWebViewErrorEngineUnavailable = 1;

// The older web view: one engine page per view, synchronous script
// evaluation to text, and a delegate sent through the runtime when it
// answers: webViewDidStartLoad:, webViewDidFinishLoad:,
// webView:didFailLoadWithError:, and
// webView:shouldStartLoadWithRequest:navigationType: (answering a BOOL as a
// signed char, "c@:@@I") for every navigation of every frame. Its scroll view
// mirrors the page's scrolling both ways; the page shows in a browser view
// below it (private "_internal"."browserView"). Main thread only.
class UIWebView : public UIView, public UIScrollViewDelegate {
    OBJC_CLASS(UIWebView, UIView)
public:
    explicit UIWebView(CGRect frame = CGRectZero);
    ~UIWebView() override;

    // Whether this view has an engine page; without a display it has none
    // and every load fails with UIWebViewErrorEngineUnavailable.
    bool isEngineAvailable() const { return m_engine != nullptr; }
    // Null when there is no engine page.
    WebEngineView* engine() const { return m_engine.get(); }
    UIWebBrowserView* browserView() const;

    NSObject* delegate() const { return m_delegate.lock().get(); }
    // Sent through the runtime (`setDelegate:`); the delegate is not retained.
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    UIScrollView* scrollView() const { return m_scrollView.get(); }
    NSURLRequest* request() const { return m_request.get(); }

    void loadRequest(NSURLRequest* request);
    void loadHTMLString(NSString* html, NSURL* baseURL);
    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return m_loading; }

    // The script's value as text: "" for undefined, null and an exception.
    Ref<NSString> stringByEvaluatingJavaScriptFromString(NSString* script);

    // The page's scrolling follows the scroll view's.
    void scrollViewDidScroll(UIScrollView* scrollView) override;

    void layoutSubviews() override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;

    static void describe(objc::ClassBuilder<UIWebView>& builder);

protected:
    void dealloc() override;

private:
    void attachEngine();
    void failUnavailable();

    std::unique_ptr<WebEngineView> m_engine;
    WeakPtr<NSObject> m_delegate;
    Ref<UIScrollView> m_scrollView;
    Ref<UIWebViewInternal> m_internal;
    Ref<NSURLRequest> m_request;
    bool m_loading { false };
    bool m_failed { false };
    bool m_mirroringPage { false };
};
