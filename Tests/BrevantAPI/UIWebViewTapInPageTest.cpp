// The gesture engine's tap on a UIKit web view: the page is clicked through
// the view's browser view, with no touches sent.
#include "BVWebViewTestSupport.h"

#include "ClassBuilder.h"
#include "UIView+TactoAdditions.h"
#include "UIWebBrowserView.h"

#include <gtest/gtest.h>

namespace {

// Counts the touch sequences that end on it.
class WebTapTestWebView : public UIWebView {
    OBJC_CLASS(WebTapTestWebView, UIWebView)
public:
    using UIWebView::UIWebView;
    int ended = 0;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override
    {
        ++ended;
        UIWebView::touchesEndedImpl(touches, event);
    }
};

}

OBJC_IMPLEMENT_CLASS(WebTapTestWebView)

namespace {

class WebTapInPageTest : public bv_web_test::WebViewInPageTest {
protected:
    void SetUp() override
    {
        WebViewInPageTest::SetUp();
        if (HasFatalFailure())
            return;
        webView->removeFromSuperview();
        counting = make<WebTapTestWebView>(CGRectMake(0, 0, 320, 400));
        webView = counting;
        window->addSubview(webView.get());
    }

    Ref<WebTapTestWebView> counting;
};

TEST_F(WebTapInPageTest, ATapOnTheWebViewOrItsBrowserViewClicksThePageWhereItLands)
{
    load("<html><body style='margin:0'><button id='b' style='position:absolute;left:20px;top:30px;width:200px;height:60px' "
         "onclick='this.textContent=\"tapped \" + event.clientX + \",\" + event.clientY'>Tap me</button></body></html>");
    Ref<NSObject> browser = webView->valueForKeyPath("_internal.browserView");
    auto* browserView = objc_cast<UIView>(browser.get());
    ASSERT_NE(browserView, nullptr);
    EXPECT_EQ(NSStringFromClass(browserView->isa()), "UIWebBrowserView");

    ASSERT_TRUE(TactoAdditions::tapAtPoint(webView.get(), CGPointMake(100, 60)));
    ASSERT_TRUE(waitFor([&] { return eval("document.getElementById('b').textContent") == "tapped 100,60"; })) << eval("document.getElementById('b').textContent");
    ASSERT_TRUE(TactoAdditions::tapAtPoint(browserView, CGPointMake(50, 40)));
    ASSERT_TRUE(waitFor([&] { return eval("document.getElementById('b').textContent") == "tapped 50,40"; }));
    EXPECT_EQ(counting->ended, 0) << "no touches went to the view";

    // A web view without a page still has the path; the tap goes nowhere.
    auto bare = make<UIWebView>(CGRectMake(0, 0, 100, 100));
    EXPECT_TRUE(TactoAdditions::tapAtPoint(bare.get(), CGPointMake(10, 10)));
}

}
