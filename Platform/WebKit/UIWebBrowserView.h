#pragma once

#include "UIView.h"

class UIWebView;

// The view that shows a UIWebView's page: it draws the engine's page in its
// bounds, which are the page's viewport, and answers
// `tapInteractionWithLocation:` with a click at that point of the page.
// The web view reaches it by the private path "_internal"."browserView".
class UIWebBrowserView : public UIView {
    OBJC_CLASS(UIWebBrowserView, UIView)
public:
    explicit UIWebBrowserView(UIWebView* webView = nullptr);

    UIWebView* webView() const { return m_webView.lock().get(); }
    // A tap at a point of the view, as a finger's on the page.
    void tapInteractionWithLocation(CGPoint location);

    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UIWebBrowserView>& builder);

private:
    WeakPtr<UIWebView> m_webView;
};

// The web view's private "_internal": what it keeps of its page, readable
// by key-value coding.
class UIWebViewInternal : public NSObject {
    OBJC_CLASS(UIWebViewInternal, NSObject)
public:
    explicit UIWebViewInternal(UIWebBrowserView* browserView = nullptr)
        : m_browserView(browserView)
    {
    }

    UIWebBrowserView* browserView() const { return m_browserView.get(); }

    static void describe(objc::ClassBuilder<UIWebViewInternal>& builder);

private:
    Ref<UIWebBrowserView> m_browserView;
};
