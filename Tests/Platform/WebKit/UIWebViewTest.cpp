/*
 * Drives a UIWebView with the engine running: loads, script evaluation, refused navigations,
 * scrolling, touches, drawing and history. The fixture puts the view in the window from the base
 * class and gives it a delegate that logs callbacks, and the tests read that log to learn what the
 * engine did. Loads end later, on the main loop, so a test counts the finishes so far, starts a
 * load and spins until the count grows. Evaluation hands its text back directly, so page state is
 * checked by polling it. The log runs on across the loads of one test.
 */
#include "WebKitTestSupport.h"

#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSData.h"
#include "UIWebBrowserView.h"
#include "UIWebView.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace webkit_test;

namespace {

// Notes every delegate call; refuses navigations to the "refuse" scheme.
class UIWebViewTestDelegate : public NSObject {
    OBJC_CLASS(UIWebViewTestDelegate, NSObject)
public:
    void didStart(NSObject*) { calls.push_back("start"); }
    void didFinish(NSObject*) { calls.push_back("finish"); }
    void didFail(NSObject*, NSObject*) { calls.push_back("fail"); }
    // The request is noted before the answer is given, so a refused URL still shows up in `asked`.
    // For "refuse:hello%20world" the scheme is "refuse" and the answer is 0; an http or data URL
    // gets 1.
    signed char shouldStart(NSObject*, NSObject* request, UIWebViewNavigationType type)
    {
        auto* url = objc_cast<NSURLRequest>(request)->URL();
        asked.push_back(url->absoluteString());
        types.push_back(type);
        return url->scheme() != "refuse";
    }

    std::vector<std::string> calls;
    // Grows in step with `types`: the same index in both is the same request. Clear the two
    // together when a test reads both.
    std::vector<std::string> asked;
    std::vector<UIWebViewNavigationType> types;

    static void describe(objc::ClassBuilder<UIWebViewTestDelegate>& b)
    {
        b.method<&UIWebViewTestDelegate::didStart>("webViewDidStartLoad:");
        b.method<&UIWebViewTestDelegate::didFinish>("webViewDidFinishLoad:");
        b.method<&UIWebViewTestDelegate::didFail>("webView:didFailLoadWithError:");
        b.method<&UIWebViewTestDelegate::shouldStart>("webView:shouldStartLoadWithRequest:navigationType:");
    }
};
OBJC_IMPLEMENT_CLASS(UIWebViewTestDelegate)

class UIWebViewTest : public WebKitTest {
protected:
    void SetUp() override
    {
        WebKitTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on without a window.
        if (HasFatalFailure())
            return;
        webView = make<UIWebView>(CGRectMake(0, 0, 320, 400));
        window->addSubview(webView.get());
        delegate = make<UIWebViewTestDelegate>();
        webView->setDelegate(delegate.get());
    }
    void TearDown() override
    {
        // Null when SetUp stopped early, since the test framework runs TearDown even then.
        if (webView)
            webView->removeFromSuperview();
        webView = nullptr;
        WebKitTest::TearDown();
    }

    void load(const std::string& html)
    {
        size_t finished = count("finish");
        webView->loadHTMLString(NSString::create(html).get(), NSURL::URLWithString("http://page.test/").get());
        ASSERT_TRUE(waitFor([&] { return count("finish") > finished; }));
    }
    size_t count(const std::string& call) const { return std::count(delegate->calls.begin(), delegate->calls.end(), call); }
    // Undefined, null, an exception and a timed-out evaluation all come back as "", so a script
    // that must tell them apart has to turn its result into text itself.
    std::string eval(const std::string& script) { return webView->stringByEvaluatingJavaScriptFromString(NSString::create(script).get())->UTF8String(); }

    Ref<UIWebView> webView;
    Ref<UIWebViewTestDelegate> delegate;
};

}

TEST_F(UIWebViewTest, LoadsThroughTheDelegateAndEvaluatesToText)
{
    ASSERT_TRUE(webView->isEngineAvailable());
    load("<html><body><p id='p'>Hello</p></body></html>");
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "start", "finish" }));
    ASSERT_FALSE(delegate->asked.empty());
    EXPECT_EQ(delegate->asked.front(), "http://page.test/");
    EXPECT_FALSE(webView->isLoading());

    struct Case {
        const char* script;
        const char* text;
    } cases[] = {
        { "document.getElementById('p').textContent", "Hello" },
        { "1 + 1", "2" },
        { "0.5", "0.5" },
        { "true", "true" },
        { "undefined", "" },
        { "null", "" },
        { "throw new Error('boom')", "" },
        { "(function () { return 'é\\u2028'; })()", "é\u2028" },
        { "document.readyState", "complete" },
        { "[window.innerWidth, window.innerHeight, screen.width, screen.height].join(',')", "320,400,320,400" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.script), c.text) << c.script;
}

TEST_F(UIWebViewTest, AnEvaluationPastTheTimeLimitAnswersEmptyAndLeavesTheScriptRunning)
{
    load("<html><body>held</body></html>");
    ScriptHeldPastLimit held(WebEngineView::kEvaluationTimeLimit);
    // The port stays 0 when the server could not bind, listen or read its address back.
    ASSERT_NE(held.server.port(), 0);
    // The first statement runs, then the request blocks. The server's caller is noticed by a timer
    // in the loop the evaluation waits in, which moves the virtual clock one second past the
    // limit, and the evaluation gives up with "".
    EXPECT_EQ(eval("window.bvHeld = 'running'; " + held.server.blockingScript()), "");
    EXPECT_TRUE(held.jumped());
    // The script was left to run in the page; released, it ends there.
    held.server.release();
    EXPECT_TRUE(waitFor([&] { return eval("window.bvHeld") == "running"; }));
    // With the port closed the request throws at once, the script catches it and returns its usual
    // text.
    EXPECT_EQ(eval(held.server.blockingScript()), "released") << "a port that is gone holds nothing";
}

TEST_F(UIWebViewTest, CustomSchemesReachTheDelegateAndCanBeRefused)
{
    load("<html><body>page</body></html>");
    // Drops the entry for the page load itself, so the two refused requests are the ones counted
    // below.
    delegate->asked.clear();
    // A refused navigation neither starts nor leaves the page.
    eval("location.href = 'refuse:handle-123';");
    eval("var f = document.createElement('iframe'); f.src = 'refuse:hello%20world'; document.body.appendChild(f);");
    ASSERT_TRUE(waitFor([&] { return delegate->asked.size() >= 2; }));
    // The main frame and the new frame are asked independently, in either order.
    std::vector<std::string> asked = delegate->asked;
    // Sorting makes the comparison independent of arrival order; "handle" sorts before "hello".
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string> { "refuse:handle-123", "refuse:hello%20world" }));
    // Gives a navigation that was wrongly let through time to log a start. The single start
    // expected next belongs to the load above.
    NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.1);
    EXPECT_EQ(count("start"), 1u);
    EXPECT_EQ(eval("document.body.firstChild.textContent"), "page");

    // A link the user follows is a link click, and loads.
    load("<html><body><a id='a' href='http://page.test/next'>next</a></body></html>");
    delegate->asked.clear();
    delegate->types.clear();
    eval("document.getElementById('a').click();");
    ASSERT_TRUE(waitFor([&] { return !delegate->asked.empty(); }));
    EXPECT_EQ(delegate->asked.front(), "http://page.test/next");
    EXPECT_EQ(delegate->types.front(), UIWebViewNavigationTypeLinkClicked);
}

TEST_F(UIWebViewTest, DialogsAreAnsweredWithoutShowingAnything)
{
    load("<html><body></body></html>");
    // The evaluation returns the value of the last statement, so this text proves that alert came
    // back and the script went on.
    EXPECT_EQ(eval("alert('hi'); 'after alert'"), "after alert");
    EXPECT_EQ(eval("String(confirm('sure?'))"), "false");
    // String() is needed here: a bare null would come back as "" and look like a failure. The
    // suggested 'x' is not used as the answer.
    EXPECT_EQ(eval("String(prompt('name?', 'x'))"), "null");
}

TEST_F(UIWebViewTest, ScrollViewMirrorsThePageBothWays)
{
    // At 3000 points in a 400 point view the page can scroll by up to 2600, so neither 250 nor 700
    // is clamped.
    load("<html><body style='margin:0'><div style='height:3000px'>tall</div></body></html>");
    eval("window.scrollTo(0, 250);");
    ASSERT_TRUE(waitFor([&] { return webView->scrollView()->contentOffset().y == 250; }));
    EXPECT_GE(webView->scrollView()->contentSize().height, 3000);

    webView->scrollView()->setContentOffset(CGPointMake(0, 700));
    ASSERT_TRUE(waitFor([&] { return eval("String(window.scrollY)") == "700"; }));
}

TEST_F(UIWebViewTest, TouchesReachThePageAsClicksAndScreenshotsShowIt)
{
    load("<html><body style='margin:0;background:#3080ff'>"
         "<button id='b' style='position:absolute;left:20px;top:30px;width:200px;height:60px;background:#ff8000' "
         "onclick='this.textContent=\"tapped\"'>Tap me</button></body></html>");
    // The view sits at the window's origin and the page has no margin, so window and page points
    // agree. The button spans x 20 to 220 and y 30 to 90, and the tap lands inside it.
    uikit_test::tap(window.get(), CGPointMake(100, 60));
    ASSERT_TRUE(waitFor([&] { return eval("document.getElementById('b').textContent") == "tapped"; }));

    // The page draws in the view's frame.
    webView->setFrame(CGRectMake(0, 100, 320, 400));
    NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.3);
    Ref<UIImage> image;
    // Drawing follows the move with a delay, so the window is rendered again until it shows. The
    // view now covers y 100 to 500, so y 450 is page point 350, beside the button. Before the move
    // the view ended at 400, so this pixel also proves that the page moved.
    ASSERT_TRUE(waitFor([&] {
        image = renderWindow();
        return image && image->CGImage()->pixelAt(300, 450) == 0xff3080ffu;
    }));
    EXPECT_EQ(image->CGImage()->pixelAt(100, 160), 0xffff8000u) << "the button, moved down with the view";
    if (const char* dir = std::getenv("BV_SCREENSHOT_DIR"))
        UIImagePNGRepresentation(image.get())->writeToFile(std::string(dir) + "/UIWebView.png", true);
}

// The page shows in the browser view below the scroll view, which answers a
// tap interaction with a click at that point of the page.
TEST_F(UIWebViewTest, TheBrowserViewShowsThePageAndClicksWhereATapInteractionLands)
{
    // The browser view is fetched by key as well as through the accessor, and both ways must give
    // the same object.
    Ref<NSObject> internal = webView->valueForKey("_internal");
    ASSERT_TRUE(internal);
    auto* browserView = objc_cast<UIWebBrowserView>(internal->valueForKey("browserView").get());
    ASSERT_NE(browserView, nullptr);
    EXPECT_EQ(browserView, webView->browserView());
    EXPECT_EQ(browserView->superview(), webView.get());
    // The last subview lies on top, so it is the first to be offered a touch.
    EXPECT_EQ(webView->subviewList().back().get(), webView->scrollView()) << "touches still reach the scroll view";
    // A size other than the one from SetUp, so a browser view that kept its old frame would be
    // caught.
    webView->setFrame(CGRectMake(0, 0, 300, 420));
    window->layoutIfNeeded();
    EXPECT_TRUE(CGRectEqualToRect(browserView->frame(), CGRectMake(0, 0, 300, 420)));

    load("<html><body style='margin:0;background:#3080ff'>"
         "<button id='b' style='position:absolute;left:20px;top:30px;width:200px;height:60px;background:#ff8000' "
         "onclick='this.textContent=\"tapped\"'>Tap me</button></body></html>");
    msgSend<void>(browserView, "tapInteractionWithLocation:"_sel, CGPointMake(100, 60));
    ASSERT_TRUE(waitFor([&] { return eval("document.getElementById('b').textContent") == "tapped"; }));
    EXPECT_EQ(browserView->webView(), webView.get());
}

TEST_F(UIWebViewTest, HistoryGoesBackAndForwardAndReloads)
{
    // The same wait as load(), but for a request by URL, which leaves a history entry to go back
    // to. The data URLs carry their pages with them and need no server.
    auto open = [&](const char* url) {
        size_t finished = count("finish");
        webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(url)).get());
        ASSERT_TRUE(waitFor([&] { return count("finish") > finished; })) << url;
    };
    open("data:text/html,%3Cp%3Eone%3C/p%3E");
    open("data:text/html,%3Cp%3Etwo%3C/p%3E");
    EXPECT_TRUE(webView->canGoBack());
    EXPECT_FALSE(webView->canGoForward());

    // The order matters, as each step starts where the one before ended: back from "two" to "one",
    // forward to "two", then a reload that stays there.
    struct Step {
        const char* name;
        void (UIWebView::*move)();
        UIWebViewNavigationType type;
        const char* shown;
    } steps[] = {
        { "back", &UIWebView::goBack, UIWebViewNavigationTypeBackForward, "one" },
        { "forward", &UIWebView::goForward, UIWebViewNavigationTypeBackForward, "two" },
        { "reload", &UIWebView::reload, UIWebViewNavigationTypeReload, "two" },
    };
    for (const Step& step : steps) {
        size_t finished = count("finish");
        // Cleared before the move, so the front entry is the type reported for this step.
        delegate->types.clear();
        (webView.get()->*step.move)();
        ASSERT_TRUE(waitFor([&] { return count("finish") > finished; })) << step.name;
        ASSERT_FALSE(delegate->types.empty()) << step.name << " asks the delegate";
        EXPECT_EQ(delegate->types.front(), step.type) << step.name;
        EXPECT_EQ(eval("document.body.textContent"), step.shown) << step.name;
    }
    // The reload added no entry of its own and dropped none: "one" is still behind "two".
    EXPECT_TRUE(webView->canGoBack());
    // The runtime reaches the same history.
    size_t finished = count("finish");
    msgSend(webView.get(), "goBack"_sel);
    ASSERT_TRUE(waitFor([&] { return count("finish") > finished; }));
    EXPECT_EQ(eval("document.body.textContent"), "one");
    EXPECT_FALSE(webView->canGoBack());
}
