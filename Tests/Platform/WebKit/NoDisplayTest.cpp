#include "FreshProcess.h"
#include "RunLoopTestSupport.h"

#include "ClassBuilder.h"
#include "NSError.h"
#include "UIColor.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIWebView.h"
#include "UIWindow.h"
#include "WebEngineView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class NoDisplayDelegate : public NSObject {
    OBJC_CLASS(NoDisplayDelegate, NSObject)
public:
    std::vector<long> failures;
    void didFail(NSObject*, NSObject* error) { failures.push_back(objc_cast<NSError>(error) ? objc_cast<NSError>(error)->code() : -1); }
    static void describe(objc::ClassBuilder<NoDisplayDelegate>& b) { b.method<&NoDisplayDelegate::didFail>("webView:didFailLoadWithError:"); }
};

// What a process without any display sees: the web view says so, its loads
// fail through the delegate, and the rest of UIKit still draws.
void checkWithoutDisplay()
{
    EXPECT_FALSE(WebEngineView::isAvailable());
    auto window = make<UIWindow>(CGRectMake(0, 0, 100, 100));
    window->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1).get());
    auto webView = make<UIWebView>(CGRectMake(0, 0, 100, 50));
    window->addSubview(webView.get());
    EXPECT_FALSE(webView->isEngineAvailable());
    auto delegate = make<NoDisplayDelegate>();
    webView->setDelegate(delegate.get());
    webView->loadHTMLString(NSString::create("<p>page</p>").get(), nullptr);
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString("http://page.test/")).get());
    EXPECT_TRUE(delegate->failures.empty()) << "told later, not inside the load";
    RunLoopTestBase::spinUntil([&] { return delegate->failures.size() == 2; });
    EXPECT_EQ(delegate->failures, (std::vector<long> { UIWebViewErrorEngineUnavailable, UIWebViewErrorEngineUnavailable }));
    EXPECT_EQ(webView->stringByEvaluatingJavaScriptFromString(NSString::create("1 + 1").get())->UTF8String(), "");
    webView->goBack();
    webView->reload();
    EXPECT_FALSE(webView->canGoBack());

    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    UIGraphicsBeginImageContextWithOptions(window->bounds().size, true, 1);
    window->layer()->renderInContext(UIGraphicsGetCurrentContext());
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    window->setHidden(true);
    window->resignKeyWindow();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->CGImage()->pixelAt(50, 80), 0xff0000ffu);
}

class WebViewWithoutDisplay : public RunLoopTestBase { };

}

OBJC_IMPLEMENT_CLASS(NoDisplayDelegate)

// The engine opens the display once per process, so the check runs in a
// fresh process of this program with the display taken out of its environment.
TEST_F(WebViewWithoutDisplay, ReportsItselfUnavailableAndTheRestWorks)
{
    expectPassesInFreshProcess(checkWithoutDisplay, { "DISPLAY", "WAYLAND_DISPLAY" });
}
