/*
 * Drives a WKWebView with the engine running: navigation held for a decision, and script results
 * that keep their types. The delegate stores each decision handler without answering it, so a test
 * chooses when a navigation goes on, is cancelled or is dropped. Evaluation answers through a
 * callback, which the fixture turns into a blocking call by spinning the main loop. With the
 * delegate in place a load goes nowhere until the test answers, so a test that does not care about
 * decisions takes the delegate away first.
 */
#include "WebKitTestSupport.h"

#include "ClassBuilder.h"
#include "NSNull.h"
#include "NSValue.h"
#include "WKDecisionHandler.h"
#include "WKNavigationAction.h"
#include "WKWebView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace webkit_test;

namespace {

// Notes every navigation call; keeps decisions for the test to answer.
class WKWebViewTestDelegate : public NSObject {
    OBJC_CLASS(WKWebViewTestDelegate, NSObject)
public:
    void didStart(NSObject*, NSObject*) { calls.push_back("start"); }
    void didCommit(NSObject*, NSObject*) { calls.push_back("commit"); }
    void didFinish(NSObject*, NSObject*) { calls.push_back("finish"); }
    void didFailProvisional(NSObject*, NSObject*, NSObject*) { calls.push_back("failProvisional"); }
    void didFail(NSObject*, NSObject*, NSObject*) { calls.push_back("fail"); }
    // Returns without deciding. The reference put in `pending` keeps the handler alive after this
    // call, and the navigation waits until the handler is called or its last reference goes.
    void decide(NSObject*, NSObject* action, NSObject* handler)
    {
        urls.push_back(objc_cast<WKNavigationAction>(action)->request()->URL()->absoluteString());
        pending.push_back(Ref<WKDecisionHandler>(objc_cast<WKDecisionHandler>(handler)));
    }
    void allowAll()
    {
        // The list is moved out first because an allowed navigation may ask again while the loop
        // runs, and pushing to `pending` would upset the iteration. It also leaves `pending`
        // empty, so a test can wait for the next request.
        auto handlers = std::move(pending);
        for (auto& handler : handlers)
            (*handler)(WKNavigationActionPolicyAllow);
    }

    std::vector<std::string> calls;
    std::vector<std::string> urls;
    std::vector<Ref<WKDecisionHandler>> pending;

    static void describe(objc::ClassBuilder<WKWebViewTestDelegate>& b)
    {
        b.method<&WKWebViewTestDelegate::didStart>("webView:didStartProvisionalNavigation:");
        b.method<&WKWebViewTestDelegate::didCommit>("webView:didCommitNavigation:");
        b.method<&WKWebViewTestDelegate::didFinish>("webView:didFinishNavigation:");
        b.method<&WKWebViewTestDelegate::didFailProvisional>("webView:didFailProvisionalNavigation:withError:");
        b.method<&WKWebViewTestDelegate::didFail>("webView:didFailNavigation:withError:");
        b.method<&WKWebViewTestDelegate::decide>("webView:decidePolicyForNavigationAction:decisionHandler:");
    }
};
OBJC_IMPLEMENT_CLASS(WKWebViewTestDelegate)

class WKWebViewTest : public WebKitTest {
protected:
    void SetUp() override
    {
        WebKitTest::SetUp();
        // The base class's ASSERT does not stop this function, and the window below exists only if
        // it passed.
        if (HasFatalFailure())
            return;
        webView = make<WKWebView>(CGRectMake(0, 0, 300, 500));
        window->addSubview(webView.get());
        delegate = make<WKWebViewTestDelegate>();
        webView->setNavigationDelegate(delegate.get());
    }
    void TearDown() override
    {
        if (webView)
            webView->removeFromSuperview();
        webView = nullptr;
        WebKitTest::TearDown();
    }

    // Both are null when a script gives undefined; an exception sets the error and leaves the
    // value null.
    struct Result {
        Ref<NSObject> value;
        Ref<NSError> error;
    };
    Result evaluate(const std::string& script)
    {
        // Shared with the callback, so an answer that comes after the wait has timed out still has
        // somewhere to be written. The optional tells "not answered yet" from an answer of nil.
        auto result = std::make_shared<std::optional<Result>>();
        webView->evaluateJavaScript(NSString::create(script).get(), [result](Ref<NSObject> value, Ref<NSError> error) { *result = Result { value, error }; });
        EXPECT_TRUE(waitFor([&] { return result->has_value(); })) << "no result for " << script;
        // After a time-out this is an empty Result, which looks like undefined; the failure noted
        // above tells them apart.
        return result->value_or(Result {});
    }

    Ref<WKWebView> webView;
    Ref<WKWebViewTestDelegate> delegate;
};

std::string describeValue(NSObject* value)
{
    if (!value)
        return "nil";
    // A boolean describes itself as "1" just as the number does, so it gets a prefix: `1 < 2`
    // gives "bool 1", where the number 1 would give "1". A null script value is an object and
    // gives "<null>", not "nil".
    return value->isa()->name() == "__NSCFBoolean" ? "bool " + value->description() : value->description();
}

}

TEST_F(WKWebViewTest, NavigationWaitsForTheDelegatesDecision)
{
    webView->loadHTMLString(NSString::create("<html><body>one</body></html>").get(), NSURL::URLWithString("http://page.test/").get());
    ASSERT_TRUE(waitFor([&] { return !delegate->pending.empty(); }));
    // Leaves time for a navigation that did not wait to log a start.
    NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.1);
    EXPECT_TRUE(delegate->calls.empty()) << "nothing starts before the decision";
    delegate->allowAll();
    ASSERT_TRUE(waitFor([&] { return !delegate->calls.empty() && delegate->calls.back() == "finish"; }));
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "start", "commit", "finish" }));

    // A refused navigation leaves the page; a dropped handler refuses too.
    delegate->calls.clear();
    evaluate("location.href = 'bvlibjscallback:handle';");
    ASSERT_TRUE(waitFor([&] { return !delegate->pending.empty(); }));
    EXPECT_EQ(delegate->urls.back(), "bvlibjscallback:handle");
    (*delegate->pending.back())(WKNavigationActionPolicyCancel);
    // Lets go of the answered handler, so the next wait is met by a new request and not by this
    // one.
    delegate->pending.clear();
    evaluate("location.href = 'http://page.test/dropped';");
    ASSERT_TRUE(waitFor([&] { return !delegate->pending.empty(); }));
    // Releases the handler without calling it, which has to count as a refusal.
    delegate->pending.clear();
    NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.1);
    EXPECT_TRUE(delegate->calls.empty());
    // The first page is still there and still runs scripts after both refusals.
    EXPECT_EQ(describeValue(evaluate("document.body.textContent").value.get()), "one");
}

TEST_F(WKWebViewTest, EvaluationGivesTypedResults)
{
    // Without a delegate nobody holds the decision, so the load goes ahead by itself. There is no
    // log to wait on either, hence the polling of the view's own state below.
    webView->setNavigationDelegate(nullptr);
    webView->loadHTMLString(NSString::create("<html><body>x</body></html>").get(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !webView->isLoading() && webView->URL(); }));

    struct Case {
        const char* script;
        const char* described;
    } cases[] = {
        { "'text'", "text" },
        { "42", "42" },
        { "1 < 2", "bool 1" },
        { "null", "<null>" },
        { "undefined", "nil" },
    };
    for (const Case& c : cases) {
        Result result = evaluate(c.script);
        EXPECT_FALSE(result.error) << c.script;
        EXPECT_EQ(describeValue(result.value.get()), c.described) << c.script;
    }
    auto object = objc_cast<NSDictionary>(evaluate("({ a: [1, 'b'], c: { d: true } })").value);
    ASSERT_TRUE(object);
    auto list = objc_cast<NSArray>(object->objectForKey("a"));
    // Checked before index 1 is read.
    ASSERT_TRUE(list && list->count() == 2);
    EXPECT_EQ(list->objectAtIndex(1)->description(), "b");

    // Unlike undefined, which gives neither value nor error, an exception must give an error that
    // carries the script's message.
    Result thrown = evaluate("throw new Error('boom')");
    EXPECT_FALSE(thrown.value);
    ASSERT_TRUE(thrown.error);
    EXPECT_EQ(thrown.error->domain(), WKErrorDomain);
    EXPECT_EQ(thrown.error->code(), WKErrorJavaScriptExceptionOccurred);
    EXPECT_NE(thrown.error->localizedDescription().find("boom"), std::string::npos);

    // The page sees the view's 300 by 500 as its screen, although the window is 320 by 568.
    EXPECT_EQ(describeValue(evaluate("[innerWidth, screen.width, screen.height].join()").value.get()), "300,300,500");
}
