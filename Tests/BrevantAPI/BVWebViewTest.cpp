/*
 * Checks the web view wrapper against pages that are really loaded: how delegates are hooked, how
 * page callbacks arrive, how long it waits for a page and how scripts and rectangles come back to
 * any thread. Delegates with none, one or all four methods show that hooking adds what a class
 * lacks and still calls what it has. Hooks belong to the class and not to the object, so they
 * outlast the delegate that caused them. Evaluations run on the main thread, so a test must keep
 * the main loop turning while a command thread waits, unless the stall is its subject.
 */
#include "BVWebViewTestSupport.h"

#include "BVWebView.h"
#include "BVWebViewDummyDelegate.h"
#include "Clock.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "MessageSendSuper.h"
#include "NSError.h"
#include "UIApplication.h"
#include "UIWebView+BVWebView.h"

#include <atomic>
#include <functional>
#include <thread>

using namespace bv_web_test;
using namespace webkit_test;

namespace {

// Delegates that implement none, one or all four of the delegate methods,
// and a subclass of a hooked one that overrides the finish call.
class BVWebViewNoneDelegate : public NSObject {
    OBJC_CLASS(BVWebViewNoneDelegate, NSObject)
};
OBJC_IMPLEMENT_CLASS(BVWebViewNoneDelegate)

class BVWebViewFinishDelegate : public NSObject {
    OBJC_CLASS(BVWebViewFinishDelegate, NSObject)
public:
    void didFinish(NSObject*) { ++finished; }
    int finished = 0;
    static void describe(objc::ClassBuilder<BVWebViewFinishDelegate>& b) { b.method<&BVWebViewFinishDelegate::didFinish>("webViewDidFinishLoad:"); }
};
OBJC_IMPLEMENT_CLASS(BVWebViewFinishDelegate)

class BVWebViewAllDelegate : public NSObject {
    OBJC_CLASS(BVWebViewAllDelegate, NSObject)
public:
    // Calls are kept in the order they arrive, so a test can check their sequence as well as their
    // number.
    void didStart(NSObject*) { calls.push_back("start"); }
    void didFinish(NSObject*) { calls.push_back("finish"); }
    void didFail(NSObject*, NSObject*) { calls.push_back("fail"); }
    // The answer 1 lets the load go on; with 0 the page would not load and no start or finish
    // would follow.
    signed char shouldStart(NSObject*, NSObject* request, unsigned)
    {
        calls.push_back("should " + objc_cast<NSURLRequest>(request)->URL()->absoluteString());
        return 1;
    }
    std::vector<std::string> calls;
    static void describe(objc::ClassBuilder<BVWebViewAllDelegate>& b)
    {
        b.method<&BVWebViewAllDelegate::didStart>("webViewDidStartLoad:");
        b.method<&BVWebViewAllDelegate::didFinish>("webViewDidFinishLoad:");
        b.method<&BVWebViewAllDelegate::didFail>("webView:didFailLoadWithError:");
        b.method<&BVWebViewAllDelegate::shouldStart>("webView:shouldStartLoadWithRequest:navigationType:");
    }
};
OBJC_IMPLEMENT_CLASS(BVWebViewAllDelegate)

class BVWebViewSubDelegate : public BVWebViewAllDelegate {
    OBJC_CLASS(BVWebViewSubDelegate, BVWebViewAllDelegate)
public:
    // The C++ name is new, but it is registered under the selector of the inherited finish method,
    // so the override exists only for message sends. It writes to the inherited list.
    void didFinishOwn(NSObject*) { calls.push_back("own finish"); }
    static void describe(objc::ClassBuilder<BVWebViewSubDelegate>& b) { b.method<&BVWebViewSubDelegate::didFinishOwn>("webViewDidFinishLoad:"); }
};
OBJC_IMPLEMENT_CLASS(BVWebViewSubDelegate)

// A delegate with all four methods, and a subclass whose four each send to
// super, for a subclass hooked before its superclass.
std::vector<std::string> s_relayed;

class BVWebViewBaseDelegate : public NSObject {
    OBJC_CLASS(BVWebViewBaseDelegate, NSObject)
public:
    // Base and subclass write to one shared list, which is how a test sees their order. It lasts
    // between tests, so it has to be cleared before each use.
    void didStart(NSObject*) { s_relayed.push_back("base start"); }
    void didFinish(NSObject*) { s_relayed.push_back("base finish"); }
    void didFail(NSObject*, NSObject*) { s_relayed.push_back("base fail"); }
    signed char shouldStart(NSObject*, NSObject*, unsigned)
    {
        s_relayed.push_back("base should");
        return 1;
    }
    static void describe(objc::ClassBuilder<BVWebViewBaseDelegate>& b)
    {
        b.method<&BVWebViewBaseDelegate::didStart>("webViewDidStartLoad:");
        b.method<&BVWebViewBaseDelegate::didFinish>("webViewDidFinishLoad:");
        b.method<&BVWebViewBaseDelegate::didFail>("webView:didFailLoadWithError:");
        b.method<&BVWebViewBaseDelegate::shouldStart>("webView:shouldStartLoadWithRequest:navigationType:");
    }
};
OBJC_IMPLEMENT_CLASS(BVWebViewBaseDelegate)

class BVWebViewRelayingDelegate : public BVWebViewBaseDelegate {
    OBJC_CLASS(BVWebViewRelayingDelegate, BVWebViewBaseDelegate)
public:
    void relayStart(NSObject* view)
    {
        // The entry is made before the send, so "sub" stands ahead of "base" in the list.
        s_relayed.push_back("sub start");
        // The lookup starts at the class named here, so the same selector reaches the superclass's
        // method and does not come back to this one.
        msgSendSuper(this, BVWebViewBaseDelegate::staticClass(), "webViewDidStartLoad:"_sel, view);
    }
    void relayFinish(NSObject* view)
    {
        s_relayed.push_back("sub finish");
        msgSendSuper(this, BVWebViewBaseDelegate::staticClass(), "webViewDidFinishLoad:"_sel, view);
    }
    void relayFail(NSObject* view, NSObject* error)
    {
        s_relayed.push_back("sub fail");
        msgSendSuper(this, BVWebViewBaseDelegate::staticClass(), "webView:didFailLoadWithError:"_sel, view, error);
    }
    signed char relayShouldStart(NSObject* view, NSObject* request, unsigned type)
    {
        s_relayed.push_back("sub should");
        // The base's answer is passed on as it is, so the caller gets 1 only if the send to super
        // returned it.
        return msgSendSuper<signed char>(this, BVWebViewBaseDelegate::staticClass(), "webView:shouldStartLoadWithRequest:navigationType:"_sel, view, request, type);
    }
    static void describe(objc::ClassBuilder<BVWebViewRelayingDelegate>& b)
    {
        b.method<&BVWebViewRelayingDelegate::relayStart>("webViewDidStartLoad:");
        b.method<&BVWebViewRelayingDelegate::relayFinish>("webViewDidFinishLoad:");
        b.method<&BVWebViewRelayingDelegate::relayFail>("webView:didFailLoadWithError:");
        b.method<&BVWebViewRelayingDelegate::relayShouldStart>("webView:shouldStartLoadWithRequest:navigationType:");
    }
};
OBJC_IMPLEMENT_CLASS(BVWebViewRelayingDelegate)

// The log lines that hooking a delegate class writes.
size_t hookingLines(const std::vector<std::string>& log)
{
    // Counts two kinds of line: one for each method that a class lacked, and one saying that
    // methods were exchanged. A class that was hooked before adds neither.
    return std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("UIWebView delegate missing") != std::string::npos || line.find("Exchanged the UIWebView delegate methods") != std::string::npos;
    });
}

// The double negation turns a missing object into false and a present one into true, and String
// makes the result text that can be compared.
constexpr const char* kAgentProbe = "String(!!window.app_quorbel_testing_js_agent)";

class BVWebViewInPage : public WebViewInPageTest {
protected:
    // Each call makes a new wrapper around the same web view. The caller has to hold on to it,
    // because a freed wrapper takes its dummy delegate away.
    Ref<BVWebView> wrapper()
    {
        auto wrapper = make<BVWebView>();
        wrapper->initWithView(webView.get());
        return wrapper;
    }
    // Runs `work` on a command thread while the main loop spins.
    template<typename Work>
    void onCommandThread(Work work)
    {
        std::atomic<bool> done { false };
        std::thread thread([&] {
            work();
            done = true;
        });
        // The work may be waiting for something that runs on the main thread, so the loop has to
        // turn here; joining straight away could leave both threads waiting.
        bool finished = waitFor([&] { return done.load(); }, 15);
        // The join comes before the assertion, which returns on failure: destroying a thread that
        // was not joined ends the process, and the thread still uses references to the locals
        // here. The assertion leaves only this helper, not the test that called it.
        thread.join();
        ASSERT_TRUE(finished);
    }
};

}

TEST_F(BVWebViewInPage, AViewWithoutADelegateGetsTheDummyAndCountsAsLoaded)
{
    load("<html><body>plain</body></html>");
    EXPECT_EQ(eval(kAgentProbe), "false");
    EXPECT_TRUE(BVWebView::staticClass()->classMethod("canWrapViewType:"_sel));
    EXPECT_TRUE(msgSend<bool>(BVWebView::staticClass(), "canWrapViewType:"_sel, UIWebView::staticClass()));
    EXPECT_FALSE(msgSend<bool>(BVWebView::staticClass(), "canWrapViewType:"_sel, UIView::staticClass()));

    Ref<BVWebView> bv = wrapper();
    EXPECT_EQ(bv->webView().get(), webView.get());
    ASSERT_TRUE(webView->delegate());
    EXPECT_EQ(webView->delegate()->isa()->name(), "BVWebViewDummyDelegate");
    // The page had finished before the wrapper existed, so no finish call will come for it, and
    // the view must not be taken for one still loading.
    EXPECT_FALSE(BVWebView::isWebViewUnready(webView.get()));
    // The agent is put into the page that was already there, without a reload.
    EXPECT_EQ(eval(kAgentProbe), "true");
    EXPECT_EQ(bv->friendlyDescription(), "Control (Tag: 0)");

    // The dummy allows loads, and every finished page gets the agent again.
    load("<html><body>second</body></html>");
    EXPECT_EQ(eval(kAgentProbe), "true");
    bv = nullptr;
    EXPECT_FALSE(webView->delegate()) << "a freed wrapper takes its dummy away";
}

TEST_F(BVWebViewInPage, DelegateClassesAreHookedOnceWithWhatTheyLack)
{
    auto none = make<BVWebViewNoneDelegate>();
    webView->setDelegate(none.get());
    for (const char* method : { "webViewDidStartLoad:", "webViewDidFinishLoad:", "webView:didFailLoadWithError:", "webView:shouldStartLoadWithRequest:navigationType:" })
        EXPECT_TRUE(logged(std::string("UIWebView delegate missing -") + method + " method")) << method;
    // A hooked class answers to this selector, which the delegate class above does not define
    // itself.
    EXPECT_TRUE(none->respondsToSelector("bvSwizzledUIWebViewDelegate:"_sel));
    load("<html><body>none</body></html>");
    EXPECT_EQ(eval(kAgentProbe), "true") << "the added should-start allows, the finish hook injects";

    // From here on the log holds only what hooking the next class writes.
    clearLog();
    auto finish = make<BVWebViewFinishDelegate>();
    webView->setDelegate(finish.get());
    EXPECT_EQ(hookingLines(log()), 4u) << "three missing methods and the line saying it exchanged";
    load("<html><body>finish</body></html>");
    EXPECT_EQ(finish->finished, 1) << "the hook calls the delegate's own method";
    clearLog();
    // A new object of a hooked class adds no lines, as hooking goes by class. Nothing in the test
    // holds this object, so the first one goes back before a page loads.
    webView->setDelegate(make<BVWebViewFinishDelegate>().get());
    webView->setDelegate(finish.get());
    EXPECT_EQ(hookingLines(log()), 0u) << "a hooked class is not hooked again";

    auto all = make<BVWebViewAllDelegate>();
    webView->setDelegate(all.get());
    load("<html><body>all</body></html>");
    EXPECT_EQ(all->calls, (std::vector<std::string> { "should http://page.test/", "start", "finish" }));
    EXPECT_TRUE(logged("bvWebViewDidStartLoad:"));
    EXPECT_TRUE(logged("bvWebViewDidFinishLoad:"));

    // The subclass shares its superclass's hooks; its own finish stays unhooked,
    // so nothing clears the loading mark that the inherited start hook set.
    clearLog();
    auto sub = make<BVWebViewSubDelegate>();
    webView->setDelegate(sub.get());
    // The order of the steps matters: the superclass was given to the web view just above, so its
    // hooks are already there to be inherited.
    EXPECT_EQ(hookingLines(log()), 0u);
    load("<html><body>sub</body></html>");
    EXPECT_EQ(sub->calls, (std::vector<std::string> { "should http://page.test/", "start", "own finish" }));
    EXPECT_TRUE(BVWebView::isWebViewUnready(webView.get()));
    // The mark is taken off by hand, as the unhooked finish method left it on.
    BVWebView::setWebViewUnready(webView.get(), false);
}

TEST_F(BVWebViewInPage, PageCallbacksRunTheirBlocksAndAreCancelled)
{
    auto all = make<BVWebViewAllDelegate>();
    webView->setDelegate(all.get());
    load("<html><body>page</body></html>");
    int ran = 0;
    // The block refers to a local of this test, so it has to be removed again before the test
    // ends.
    BVWebView::setJavascriptEventListener("handle-1", [&] { ++ran; });
    // Forgets the calls made by the page load, so that the list can be checked for emptiness after
    // the callbacks.
    all->calls.clear();
    eval("location.href = 'bvlibjscallback:handle-1';");
    ASSERT_TRUE(waitFor([&] { return ran == 1; }));
    // An event without a listener is still caught and logged, but no block runs for it.
    eval("location.href = 'bvlibjscallback:nobody';");
    ASSERT_TRUE(waitFor([&] { return logged("Javascript event callback triggered for event 'nobody'"); }));
    // A frame carries the log text, and what arrives in the log has its %20 turned back into a
    // space.
    eval("var f = document.createElement('iframe'); f.src = 'bvlog:hello%20world'; document.body.appendChild(f);");
    ASSERT_TRUE(waitFor([&] { return logged("Javascript log: hello world"); }));
    EXPECT_TRUE(all->calls.empty()) << "the delegate is not asked about either scheme";
    // The page's text is still there, so the changes of location were cancelled and did not
    // replace the page.
    EXPECT_EQ(eval("document.body.firstChild.textContent"), "page");
    EXPECT_EQ(ran, 1);
    BVWebView::removeJavascriptEventListener("handle-1");
}

// Each hook, reached from the subclass's method and again from its send to
// super, runs once; so does each implementation.
TEST_F(BVWebViewInPage, ASuperSendFromADelegateSubclassHookedFirstRunsEachImplementationOnce)
{
    auto sub = make<BVWebViewRelayingDelegate>();
    auto base = make<BVWebViewBaseDelegate>();
    // The subclass is given first and the superclass second, so both end up hooked, in the order
    // that could make a hook meet itself on the way through super.
    webView->setDelegate(sub.get());
    webView->setDelegate(base.get());
    // With no delegate set, the web view sends nothing of its own, and the lists hold only the
    // messages sent by hand below.
    webView->setDelegate(nullptr);
    NSObject* view = webView.get();
    Ref<NSURLRequest> request = NSURLRequest::requestWithURL(NSURL::URLWithString("http://page.test/"));
    Ref<NSError> error = NSError::errorWithDescription("test", 1, "failed");
    struct Case {
        const char* name;
        std::function<void()> send;
        const char* hookLine;
    } cases[] = {
        { "start", [&] { msgSend(sub.get(), "webViewDidStartLoad:"_sel, view); }, "bvWebViewDidStartLoad:" },
        { "finish", [&] { msgSend(sub.get(), "webViewDidFinishLoad:"_sel, view); }, "bvWebViewDidFinishLoad:" },
        { "fail", [&] { msgSend(sub.get(), "webView:didFailLoadWithError:"_sel, view, static_cast<NSObject*>(error.get())); }, "bvWebView:didFailLoadWithError:" },
        { "should",
            [&] {
                EXPECT_EQ((msgSend<signed char>(sub.get(), "webView:shouldStartLoadWithRequest:navigationType:"_sel, view, static_cast<NSObject*>(request.get()), 0u)), 1);
            },
            nullptr },
    };
    for (const Case& c : cases) {
        s_relayed.clear();
        clearLog();
        c.send();
        // For "start" the list must be "sub start", "base start". A hook that reached the wrong
        // implementation would repeat one of them or leave one out.
        EXPECT_EQ(s_relayed, (std::vector<std::string> { std::string("sub ") + c.name, std::string("base ") + c.name }));
        if (c.hookLine) {
            auto lines = log();
            // The send to super also arrives at a hooked method, yet the hook's own line may
            // appear only once. The should-start case names no line, so it is checked by the list
            // alone.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), c.hookLine), 1) << c.name;
        }
    }
    // The messages sent by hand had no real load behind them, so the loading mark is put back to
    // off.
    BVWebView::setWebViewUnready(webView.get(), false);
}

TEST_F(BVWebViewInPage, WaitsAreCountedPolls)
{
    load("<html><body>ready</body></html>");
    Ref<BVWebView> bv = wrapper();
    bv->webView();
    // The clock is declared before the scope that installs it, so the scope ends first and never
    // points to a destroyed clock.
    ManualClock clock;
    Clock::Scope scope(clock);
    // The wait sleeps 0.3 once and then 0.1 at a time, and gives up when the sum reaches the
    // limit. With 0.3 the first sleep uses it all up, so even a ready page gets false. With 0.95,
    // six short sleeps make 0.9 and a seventh makes 1.0, eight sleeps in all. With 0.75, four make
    // 0.7 and a fifth 0.8, six in all. Either the loading mark or the page's own state is enough
    // to keep it waiting.
    struct Case {
        double limit;
        bool loadingMark;
        bool pageReady;
        bool answer;
        std::vector<double> sleeps;
    } cases[] = {
        { 0.3, false, true, false, { 0.3 } },
        { 1.0, false, true, true, { 0.3 } },
        { 0.95, true, true, false, { 0.3, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1 } },
        { 0.75, false, false, false, { 0.3, 0.1, 0.1, 0.1, 0.1, 0.1 } },
    };
    for (const Case& c : cases) {
        BVWebView::setWebViewUnready(webView.get(), c.loadingMark);
        // A property defined on the document itself hides the built-in readyState, and deleting it
        // brings the built-in one back. The delete works only because the property was made
        // configurable.
        eval(c.pageReady ? "delete document.readyState;" : "Object.defineProperty(document, 'readyState', { get: function () { return 'loading'; }, configurable: true });");
        clock.clearSleeps();
        // Starts as the opposite of what is expected, so the check fails if the thread never
        // stores an answer.
        bool answer = !c.answer;
        onCommandThread([&] { answer = bv->waitUntilReadyOrTimeout(c.limit); });
        EXPECT_EQ(answer, c.answer) << c.limit;
        // Only the number of sleeps is compared, which keeps rounding in the sums of 0.1 out of
        // the check.
        EXPECT_EQ(clock.sleeps().size(), c.sleeps.size()) << c.limit;
    }
    BVWebView::setWebViewUnready(webView.get(), false);
    eval("delete document.readyState;");
}

TEST_F(BVWebViewInPage, ScriptsFromAnyThreadAndRectangles)
{
    // The page brings its own getRectangle, which answers with JSON for an element and with text
    // starting with ERROR for none. Without a body margin the box lies at exactly 40, 80 in page
    // pixels.
    load("<html><head><title>T</title></head><body style='margin:0'>"
         "<div id='box' style='position:absolute;left:40px;top:80px;width:100px;height:50px'>box</div>"
         "<script>var _bvLib = { getRectangle: function (element) { if (!element) return 'ERROR: no element';"
         " var b = element.getBoundingClientRect(); return JSON.stringify({ left: b.left, top: b.top, width: b.width, height: b.height }); } };</script>"
         "</body></html>");
    Ref<BVWebView> bv = wrapper();
    const char* script = "document.title + ':' + (1 + 1)";
    Ref<NSObject> onMain = bv->runScript(NSString::create(script).get());
    Ref<NSObject> fromThread;
    // Starts as a string, so a null afterwards shows that the call came back and replaced it.
    Ref<NSObject> fromNoView = NSString::create("not run");
    onCommandThread([&] {
        fromThread = bv->runScript(NSString::create(script).get());
        fromNoView = make<BVWebView>()->runScript(NSString::create(script).get());
    });
    ASSERT_TRUE(onMain);
    ASSERT_TRUE(fromThread);
    EXPECT_EQ(onMain->description(), "T:2");
    EXPECT_EQ(fromThread->description(), "T:2");
    EXPECT_FALSE(fromNoView) << "a nil result still releases the waiter";
    EXPECT_EQ(bv->runScriptOnReference(NSString::create("id").get(), NSString::create("document.getElementById('box')").get())->description(), "box");

    UIApplication* application = UIApplication::sharedApplication();
    // In landscape each number is divided by 320 / 400 = 0.8: 40 becomes 50, 80 becomes 100, 100
    // becomes 125 and 50 becomes 62.5. In the last case the content offset is subtracted: 80 -
    // (-20) = 100, with x and the size unchanged.
    struct Case {
        UIInterfaceOrientation orientation;
        CGPoint offset;
        CGRect rect;
    } cases[] = {
        { UIInterfaceOrientationPortrait, CGPointZero, CGRectMake(40, 80, 100, 50) },
        // Landscape divides by the page's screen height: 320 / 400 CSS pixels per point.
        { UIInterfaceOrientationLandscapeLeft, CGPointZero, CGRectMake(50, 100, 125, 62.5) },
        { UIInterfaceOrientationPortrait, CGPointMake(0, -20), CGRectMake(40, 100, 100, 50) },
    };
    for (const Case& c : cases) {
        application->setStatusBarOrientation(c.orientation);
        webView->scrollView()->setContentOffset(c.offset);
        // Zero at the start of each turn, so a call that stores nothing cannot pass on the
        // rectangle of the case before.
        CGRect rect = CGRectZero;
        onCommandThread([&] { rect = bv->getRectangleForReference(NSString::create("document.getElementById('box')").get()); });
        EXPECT_EQ(NSStringFromCGRect(rect), NSStringFromCGRect(c.rect)) << c.orientation;
    }
    // The orientation belongs to the shared application and would carry over into later tests.
    application->setStatusBarOrientation(UIInterfaceOrientationPortrait);
    webView->scrollView()->setContentOffset(CGPointZero);
    // The page answers with its ERROR text here, which has to end as a zero rectangle and not as a
    // failed parse.
    EXPECT_EQ(bv->getRectangleForReference(NSString::create("null").get()), CGRectZero);
    EXPECT_FALSE(bv->elementClausePathForReference(NSString::create("null").get()));
}

TEST_F(BVWebViewInPage, ACommandThreadGivesUpOnAnEvaluationPastTheLimit)
{
    load("<html><head><title>T</title></head><body></body></html>");
    Ref<BVWebView> bv = wrapper();
    ManualClock clock;
    Clock::Scope scope(clock);
    // The main loop does not turn, as when it is held elsewhere: only the limit ends the wait.
    Ref<NSString> result = NSString::create("still waiting");
    std::atomic<bool> done { false };
    std::thread thread([&] {
        result = bv->runScriptOnMainThread(NSString::create("document.title").get());
        done = true;
    });
    // This loop only moves the manual clock on and never runs the main loop, so the evaluation
    // cannot start and the wait ends by the clock alone. The short real sleep gives the command
    // thread time to notice, and the limit passes without being waited out in real time.
    while (!done) {
        clock.advance(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    thread.join();
    // The null must have come from the call, as the variable held a string before it.
    EXPECT_FALSE(result);
    EXPECT_TRUE(logged("UIWebView evaluation gave no result in time"));
    // The evaluation still runs when the loop turns; its late value goes nowhere.
    EXPECT_TRUE(waitFor([&] { return loop()->pendingMainQueueBlockCount() == 0; }));
    // A second script has to get its own result, which shows that neither the abandoned wait nor
    // its late value disturbs the next evaluation.
    Ref<NSObject> again;
    onCommandThread([&] { again = bv->runScript(NSString::create("document.title").get()); });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->description(), "T");
}

TEST_F(BVWebViewInPage, ARectangleOfAViewFreedBetweenEvaluationsIsZero)
{
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    // The page's function blocks on the server in the middle of the evaluation, which gives the
    // test a fixed moment to act in. It would answer 1, 2, 3, 4, so a result of zero cannot come
    // from the page.
    load("<html><body><script>var _bvLib = { getRectangle: function () { " + server.blockingScript()
        + "; return JSON.stringify({ left: 1, top: 2, width: 3, height: 4 }); } };</script></body></html>");
    Ref<BVWebView> bv = wrapper();
    // Watches the view without keeping it alive, so that it can tell whether the last reference
    // has gone.
    WeakPtr<UIWebView> watched(webView.get());
    // While the page's rectangle call waits on the server, a block is queued
    // that lets the view go: it runs after that evaluation, before the next.
    WhenServerCalled letGo(server, [&] {
        // The main thread is inside the evaluation now, so a queued block can run only once that
        // has ended.
        loop()->enqueueMainQueueBlock([&] {
            webView->removeFromSuperview();
            webView = nullptr;
        });
        // The server lets go only after the block is in the queue. The other way round, the
        // evaluation could finish and the next one begin before the view was given up.
        server.release();
    });
    // Starts as a rectangle other than zero, so that the zero below has to come from the call.
    CGRect rect = CGRectMake(1, 1, 1, 1);
    onCommandThread([&] { rect = bv->getRectangleForReference(NSString::create("document.body").get()); });
    // Without this the test could pass on a page that never called the server, and the view would
    // not have been freed at the intended moment.
    EXPECT_TRUE(letGo.ran());
    EXPECT_TRUE(watched.isNull()) << "the view was freed between the evaluations";
    EXPECT_EQ(rect, CGRectZero);
}
