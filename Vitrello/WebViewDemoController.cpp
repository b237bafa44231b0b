/*
 * Shows a bundled page through a web view that no method here creates: describe registers the
 * field by name, appearing loads it, unloading releases it.
 */
#include "WebViewDemoController.h"

#include "ClassBuilder.h"
#include "NSBundle.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(WebViewDemoController)
VITRELLO_SCREEN(WebViewDemoController);

std::string WebViewDemoController::demoPageAddress()
{
    return NSURL::fileURLWithPath(NSBundle::mainBundle()->bundlePath() + "/" + demoPageResource)->absoluteString();
}

WebViewDemoController::WebViewDemoController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

WebViewDemoController::~WebViewDemoController() = default;

void WebViewDemoController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UIWebView");
}

void WebViewDemoController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Null after an unload; the screen then appears without loading anything.
    if (m_webView)
        m_webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(demoPageAddress())).get());
}

void WebViewDemoController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    // Otherwise this reference would keep the web view alive.
    m_webView = nullptr;
}

void WebViewDemoController::describe(objc::ClassBuilder<WebViewDemoController>& b)
{
    b.ivar<&WebViewDemoController::m_webView>("webView");
}
