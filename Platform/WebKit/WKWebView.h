#pragma once

#include "NSError.h"
#include "NSURLRequest.h"
#include "UIView.h"
#include "WKNavigation.h"

#include <functional>
#include <memory>

class WebEngineView;

inline constexpr const char* WKErrorDomain = "WKErrorDomain";
inline constexpr long WKErrorUnknown = 1;
inline constexpr long WKErrorJavaScriptExceptionOccurred = 4;
// No page can be shown: there is no display.
inline constexpr long WKErrorEngineUnavailable = 100;

// The newer web view: one engine page per view, asynchronous evaluation with
// typed results, and a navigation delegate sent through the runtime when it
// answers: webView:didStartProvisionalNavigation:, webView:didCommitNavigation:,
// webView:didFinishNavigation:, webView:didFailProvisionalNavigation:withError:,
// webView:didFailNavigation:withError: (after commit),
// webViewWebContentProcessDidTerminate: and
// webView:decidePolicyForNavigationAction:decisionHandler: (a WKDecisionHandler,
// answerable later; without the method every navigation is allowed).
class WKWebView : public UIView {
    OBJC_CLASS(WKWebView, UIView)
public:
    // The value is an NSString, NSNumber, NSNull, NSArray or NSDictionary, or
    // nil for undefined; an exception gives nil and an error.
    using CompletionHandler = std::function<void(Ref<NSObject> result, Ref<NSError> error)>;

    explicit WKWebView(CGRect frame = CGRectZero);
    ~WKWebView() override;

    bool isEngineAvailable() const { return m_engine != nullptr; }

    NSObject* navigationDelegate() const { return m_navigationDelegate.lock().get(); }
    // Sent through the runtime (`setNavigationDelegate:`); not retained.
    void setNavigationDelegate(NSObject* delegate);
    void setNavigationDelegateImpl(NSObject* delegate);

    Ref<WKNavigation> loadRequest(NSURLRequest* request);
    Ref<WKNavigation> loadHTMLString(NSString* html, NSURL* baseURL);
    Ref<WKNavigation> goBack();
    Ref<WKNavigation> goForward();
    Ref<WKNavigation> reload();
    void stopLoading();
    // Ends the page's web process as a crash of it would (the delegate hears
    // webViewWebContentProcessDidTerminate:).
    void terminateWebContentProcess();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const { return m_loading; }
    Ref<NSURL> URL() const;

    // Main thread; the handler runs later on the main thread.
    void evaluateJavaScript(NSString* script, CompletionHandler completionHandler);

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;

    static void describe(objc::ClassBuilder<WKWebView>& builder);

private:
    void attachEngine();
    Ref<WKNavigation> startNavigation();

    std::unique_ptr<WebEngineView> m_engine;
    WeakPtr<NSObject> m_navigationDelegate;
    Ref<WKNavigation> m_navigation;
    bool m_loading { false };
    bool m_failed { false };
};
