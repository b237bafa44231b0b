/*
 * Paints the web view's engine page and turns a tap message into an engine click. Both paths lock
 * the weak reference to the web view and then ask it for its engine, so nothing happens once the
 * web view is gone or when it has no engine.
 */
#include "UIWebBrowserView.h"

#include "ClassBuilder.h"
#include "UIGraphics.h"
#include "UIWebView.h"
#include "WebEngineView.h"

OBJC_IMPLEMENT_CLASS(UIWebBrowserView)
OBJC_IMPLEMENT_CLASS(UIWebViewInternal)

UIWebBrowserView::UIWebBrowserView(UIWebView* webView)
    : m_webView(webView)
{
    setOpaque(false);
    // Touches go to the web view's scroll view, above this one.
    setUserInteractionEnabled(false);
}

void UIWebBrowserView::tapInteractionWithLocation(CGPoint location)
{
    // The strong reference holds the web view for the length of the click.
    Ref<UIWebView> webView = m_webView.lock();
    if (WebEngineView* engine = webView ? webView->engine() : nullptr)
        engine->click(location);
}

void UIWebBrowserView::drawRect(CGRect)
{
    Ref<UIWebView> webView = m_webView.lock();
    if (WebEngineView* engine = webView ? webView->engine() : nullptr)
        engine->draw(UIGraphicsGetCurrentContext());
}

void UIWebBrowserView::describe(objc::ClassBuilder<UIWebBrowserView>& b)
{
    b.method<&UIWebBrowserView::tapInteractionWithLocation>("tapInteractionWithLocation:");
}

void UIWebViewInternal::describe(objc::ClassBuilder<UIWebViewInternal>& b)
{
    b.getter<&UIWebViewInternal::browserView>("browserView");
}
