/*
 * Runs a screen whose whole view is a web view showing the demo page. It registers as a screen
 * without a layout resource, so loadView() builds the view in code, and viewDidLoad() then starts
 * the page load.
 */
#include "WKWebViewController.h"

#include "ClassBuilder.h"
#include "UIScreen.h"
#include "VitrelloScreens.h"
#include "WebViewDemoController.h"

OBJC_IMPLEMENT_CLASS(WKWebViewController)
VITRELLO_SCREEN_WITHOUT_NIB(WKWebViewController);

WKWebViewController::WKWebViewController() = default;
WKWebViewController::~WKWebViewController() = default;

bool WKWebViewController::doesCurrentDeviceOSSupportController()
{
    return deviceSystemVersionIsAtLeast(minimumSystemVersion);
}

void WKWebViewController::loadView()
{
    // Must be made here, because viewDidLoad() uses the web view without a null test.
    m_webView = make<WKWebView>(UIScreen::mainScreen()->bounds());
    setView(m_webView.get());
}

void WKWebViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(WebViewDemoController::demoPageAddress())).get());
}

void WKWebViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Set again on each appearance, not once at load.
    setTitle("WKWebView");
}

void WKWebViewController::describe(objc::ClassBuilder<WKWebViewController>& b)
{
    b.adoptsProtocol(SupportedOS::protocolName());
    // A class method, so it can be asked before any instance exists.
    b.classMethod<&WKWebViewController::shouldLoadNib>("shouldLoadNib");
    b.ivar<&WKWebViewController::m_webView>("webView");
}
