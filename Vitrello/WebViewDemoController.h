#pragma once

#include "UIViewController.h"
#include "UIWebView.h"

// "UIWebView": the demo page, loaded afresh every time the screen appears.
// The screen gives the web view no delegate.
class WebViewDemoController : public UIViewController {
    OBJC_CLASS(WebViewDemoController, UIViewController)
public:
    // The demo page that both web screens show: a file of the app's bundle.
    static constexpr const char* demoPageResource = "Web/demo.html";
    static std::string demoPageAddress();

    explicit WebViewDemoController(std::string nibName = {});
    ~WebViewDemoController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;

    static void describe(objc::ClassBuilder<WebViewDemoController>& builder);

private:
    Ref<UIWebView> m_webView;
};
