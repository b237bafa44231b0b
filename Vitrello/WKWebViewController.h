#pragma once

#include "SupportedOS.h"
#include "UIViewController.h"
#include "WKWebView.h"

// "WKWebViewController": the demo page in the newer web view, which is the
// whole screen; built without a layout. Needs system 8.0.
class WKWebViewController : public UIViewController, public SupportedOS {
    OBJC_CLASS(WKWebViewController, UIViewController)
public:
    static constexpr const char* minimumSystemVersion = "8.0";
    static bool shouldLoadNib() { return false; }

    WKWebViewController();
    ~WKWebViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool doesCurrentDeviceOSSupportController() override;

    static void describe(objc::ClassBuilder<WKWebViewController>& builder);

private:
    Ref<WKWebView> m_webView;
};
