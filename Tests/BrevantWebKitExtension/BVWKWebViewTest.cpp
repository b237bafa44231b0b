/*
 * Checks the web view wrapper against live pages: the hooks put on navigation delegates, the ready
 * mark kept for each view, the agent injected into finished pages and the scripts run by
 * automation commands. The fixture puts a web view in the window, then loads pages and reads them
 * back by turning the main loop until WebKit has answered. Commands are sent from a command thread
 * instead, because a script evaluated by the wrapper on the main thread answers nil at once. The
 * delegate classes above the fixture record the calls that reach them, so that a test can compare
 * what WebKit or a direct message send caused.
 */
#include "BVCommandTestSupport.h"
#include "WebKitTestSupport.h"

#include "BVAPIExtensionLoader.h"
#include "BVApplication.h"
#include "BVAutomateWebDescriptor.h"
#include "BVQueryStart.h"
#include "BVViewFactory.h"
#include "BVWKWebView.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "MessageSendSuper.h"
#include "NSLog.h"
#include "WKDecisionHandler.h"
#include "WKWebView+BVWKWebView.h"
#include "WKWebView.h"

#include <memory>
#include <mutex>

using namespace webkit_test;
using json = nlohmann::json;

// Implements the navigation calls a delegate usually has; the post-commit
// failure and the process termination it lacks.
class BVWKTestNavigationDelegate : public NSObject {
    OBJC_CLASS(BVWKTestNavigationDelegate, NSObject)
public:
    void didStart(NSObject*, NSObject*) { calls.push_back("start"); }
    void didFinish(NSObject*, NSObject*) { calls.push_back("finish"); }
    void didFailProvisional(NSObject*, NSObject*, NSObject*) { calls.push_back("failProvisional"); }
    void decide(NSObject*, NSObject*, NSObject* handler)
    {
        // WebKit holds a navigation until its decision arrives, so without the call to the handler
        // the loads would stop after "decide".
        calls.push_back("decide");
        (*objc_cast<WKDecisionHandler>(handler))(WKNavigationActionPolicyAllow);
    }
    std::vector<std::string> calls;
    static void describe(objc::ClassBuilder<BVWKTestNavigationDelegate>& b)
    {
        // The hooks look methods up by these selectors. The two left out are the ones the hooking
        // has to report as missing and supply itself.
        b.method<&BVWKTestNavigationDelegate::didStart>("webView:didStartProvisionalNavigation:");
        b.method<&BVWKTestNavigationDelegate::didFinish>("webView:didFinishNavigation:");
        b.method<&BVWKTestNavigationDelegate::didFailProvisional>("webView:didFailProvisionalNavigation:withError:");
        b.method<&BVWKTestNavigationDelegate::decide>("webView:decidePolicyForNavigationAction:decisionHandler:");
    }
};
OBJC_IMPLEMENT_CLASS(BVWKTestNavigationDelegate)

// A delegate with all six hooked methods, and a subclass whose six each send
// to super, for a subclass hooked before its superclass.
std::vector<std::string> s_wkRelayed;

// Writes to the same list as its subclass, so one comparison shows both which implementations ran
// and in what order.
class BVWKTestBaseDelegate : public NSObject {
    OBJC_CLASS(BVWKTestBaseDelegate, NSObject)
public:
    void start(NSObject*, NSObject*) { s_wkRelayed.push_back("base start"); }
    void finish(NSObject*, NSObject*) { s_wkRelayed.push_back("base finish"); }
    void failProvisional(NSObject*, NSObject*, NSObject*) { s_wkRelayed.push_back("base failProvisional"); }
    // Leaves its handler uncalled, since the test that uses this class sends null in its place.
    void decide(NSObject*, NSObject*, NSObject*) { s_wkRelayed.push_back("base decide"); }
    void fail(NSObject*, NSObject*, NSObject*) { s_wkRelayed.push_back("base fail"); }
    void terminate(NSObject*) { s_wkRelayed.push_back("base terminate"); }
    static void describe(objc::ClassBuilder<BVWKTestBaseDelegate>& b)
    {
        b.method<&BVWKTestBaseDelegate::start>("webView:didStartProvisionalNavigation:");
        b.method<&BVWKTestBaseDelegate::finish>("webView:didFinishNavigation:");
        b.method<&BVWKTestBaseDelegate::failProvisional>("webView:didFailProvisionalNavigation:withError:");
        b.method<&BVWKTestBaseDelegate::decide>("webView:decidePolicyForNavigationAction:decisionHandler:");
        b.method<&BVWKTestBaseDelegate::fail>("webView:didFailNavigation:withError:");
        b.method<&BVWKTestBaseDelegate::terminate>("webViewWebContentProcessDidTerminate:");
    }
};
OBJC_IMPLEMENT_CLASS(BVWKTestBaseDelegate)

class BVWKTestRelayingDelegate : public BVWKTestBaseDelegate {
    OBJC_CLASS(BVWKTestRelayingDelegate, BVWKTestBaseDelegate)
public:
    template<typename... A>
    void relay(const char* name, const char* selector, A*... args)
    {
        s_wkRelayed.push_back(std::string("sub ") + name);
        // A message send to super, not a C++ call to the base method, because only a send goes
        // through the method table where a hook on the superclass sits.
        msgSendSuper(this, BVWKTestBaseDelegate::staticClass(), sel_registerName(selector), static_cast<NSObject*>(args)...);
    }
    void start(NSObject* w, NSObject* n) { relay("start", "webView:didStartProvisionalNavigation:", w, n); }
    void finish(NSObject* w, NSObject* n) { relay("finish", "webView:didFinishNavigation:", w, n); }
    void failProvisional(NSObject* w, NSObject* n, NSObject* e) { relay("failProvisional", "webView:didFailProvisionalNavigation:withError:", w, n, e); }
    void decide(NSObject* w, NSObject* a, NSObject* h) { relay("decide", "webView:decidePolicyForNavigationAction:decisionHandler:", w, a, h); }
    void fail(NSObject* w, NSObject* n, NSObject* e) { relay("fail", "webView:didFailNavigation:withError:", w, n, e); }
    void terminate(NSObject* w) { relay("terminate", "webViewWebContentProcessDidTerminate:", w); }
    static void describe(objc::ClassBuilder<BVWKTestRelayingDelegate>& b)
    {
        // All six are registered again for the subclass, which gives it implementations of its own
        // to hook beside those of its superclass.
        b.method<&BVWKTestRelayingDelegate::start>("webView:didStartProvisionalNavigation:");
        b.method<&BVWKTestRelayingDelegate::finish>("webView:didFinishNavigation:");
        b.method<&BVWKTestRelayingDelegate::failProvisional>("webView:didFailProvisionalNavigation:withError:");
        b.method<&BVWKTestRelayingDelegate::decide>("webView:decidePolicyForNavigationAction:decisionHandler:");
        b.method<&BVWKTestRelayingDelegate::fail>("webView:didFailNavigation:withError:");
        b.method<&BVWKTestRelayingDelegate::terminate>("webViewWebContentProcessDidTerminate:");
    }
};
OBJC_IMPLEMENT_CLASS(BVWKTestRelayingDelegate)

// A web view whose storage, once asked to, goes to the next one made after
// it is freed: that one then certainly has the freed one's address.
class BVWKRecycledWebView : public WKWebView {
    OBJC_CLASS(BVWKRecycledWebView, WKWebView)
public:
    using WKWebView::WKWebView;
    // Hands the kept block out once, and only for a request of exactly its size; exchange empties
    // the slot, so a second view can't get the same storage.
    static void* operator new(size_t size)
    {
        if (s_spare && s_spareSize == size)
            return std::exchange(s_spare, nullptr);
        return ::operator new(size);
    }
    // The destructor has already run here, so the block is plain memory. One request keeps one
    // block: the flag is cleared at once, and later views are freed in the usual way.
    static void operator delete(void* storage, size_t size)
    {
        if (s_keepNext && !s_spare) {
            s_keepNext = false;
            s_spare = storage;
            s_spareSize = size;
            return;
        }
        ::operator delete(storage);
    }
    // Read by operator delete, so it has to be set before the last reference to the view goes.
    static inline bool s_keepNext = false;

private:
    static inline void* s_spare = nullptr;
    static inline size_t s_spareSize = 0;
};
OBJC_IMPLEMENT_CLASS(BVWKRecycledWebView)

namespace {

json executeScriptInPage(const char* script)
{
    return { { "cmd", "web.executeScript" }, { "params", { { "script", script }, { "getResult", true } } } };
}

// The braces make an array holding one object, [{"class":"WKWebView"}]. With one pair less it
// would be an array holding the array ["class","WKWebView"].
const json kWKQuery = json::array({ { { "class", "WKWebView" } } });

class BVWKWebViewInPage : public WebKitTest {
protected:
    void SetUp() override
    {
        WebKitTest::SetUp();
        // A failed assertion in the base SetUp only returns from that function, so the rest of the
        // setup has to be stopped here.
        if (HasFatalFailure())
            return;
        // Set before the extensions load, so that the lines they log are kept too. The lock is
        // needed because commands run on another thread and may log from there.
        NSLogSetSink([this](const std::string& line) {
            std::lock_guard lock(m_logMutex);
            m_log.push_back(line);
        });
        BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
        webView = make<WKWebView>(CGRectMake(0, 0, 320, 400));
        window->addSubview(webView.get());
        automation = make<BVAutomation>();
        bv_command_test::loadShippedCommands(automation.get());
    }
    void TearDown() override
    {
        // The web view is still null when SetUp stopped early.
        if (webView) {
            webView->setNavigationDelegate(nullptr);
            webView->removeFromSuperview();
        }
        webView = nullptr;
        // The sink captures the fixture, so it has to be gone before the fixture is destroyed.
        NSLogResetSink();
        WebKitTest::TearDown();
    }

    // The page's value of `script`, through the asynchronous evaluation.
    std::string evaluate(const std::string& script)
    {
        // The callback shares ownership of the result, so an answer that comes after the wait has
        // given up still has somewhere to go. An empty optional means no answer yet, while a nil
        // answer is stored as "nil"; a timeout records a failure and returns an empty string.
        auto result = std::make_shared<std::optional<std::string>>();
        webView->evaluateJavaScript(NSString::create(script).get(),
            [result](Ref<NSObject> value, Ref<NSError>) { *result = value ? value->description() : std::string("nil"); });
        EXPECT_TRUE(waitFor([&] { return result->has_value(); })) << script;
        return result->value_or("");
    }
    void load(const std::string& html)
    {
        // The load starts later on the main loop: until then the old page is
        // the complete one, so it is marked to be told from the new page.
        evaluate("window.bvOldPage = true; 0");
        webView->loadHTMLString(NSString::create(html).get(), NSURL::URLWithString("http://page.test/").get());
        // On the old page the expression is !true, which gives "false". On the new one bvOldPage
        // is undefined, so the result is readyState, which passes through "loading" to "complete".
        // A failure here returns from load only, and the calling test goes on.
        ASSERT_TRUE(waitFor([&] { return !webView->isLoading() && evaluate("String(!window.bvOldPage && document.readyState)") == "complete"; }));
    }
    Ref<BVWKWebView> wrapper()
    {
        // The cast gives null when the view found has a wrapper of another class, so callers
        // assert the result before they use it.
        return objc_cast<BVWKWebView>(BVApplication::application()->find()->viewOfType(WKWebView::staticClass()));
    }
    json run(json params)
    {
        // The reply is awaited from a command thread, which leaves the main thread to answer the
        // script evaluation that the command waits for.
        return bv_command_test::replyFromCommandThread(automation.get(), bv_command_test::commandMessage("ios.automateWeb", std::move(params)));
    }
    bool logged(const std::string& line) { return loggedTimes(line) > 0; }
    long loggedTimes(const std::string& line)
    {
        std::lock_guard lock(m_logMutex);
        // Compares whole lines, so a hook's line isn't counted when it is merely part of a longer
        // one.
        return std::count(m_log.begin(), m_log.end(), line);
    }

    Ref<WKWebView> webView;
    Ref<BVAutomation> automation;

private:
    std::mutex m_logMutex;
    std::vector<std::string> m_log;
};

}

TEST(BVWebKitExtensionInPage, RegistersItsWrapperBeforeTheUIKitOnes)
{
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
    std::vector<long> priorities = BVViewFactory::factory()->sortedViewTypeGroupPriorityKeys();
    ASSERT_GE(priorities.size(), 2u);
    // The keys are sorted upwards, so the group at 999 comes before the one at 1000. A WKWebView
    // is also a UIView, which is why the order matters for the wrapper it gets.
    EXPECT_EQ(priorities[0], 999);
    EXPECT_EQ(priorities[1], 1000);
    EXPECT_EQ(BVViewFactory::factory()->viewWrapperTypeForType(WKWebView::staticClass())->name(), "BVWKWebView");
    EXPECT_TRUE(msgSend<bool>(BVWKWebView::staticClass(), "canWrapViewType:"_sel, WKWebView::staticClass()));
    // The wrapper has to refuse plain views: its group comes first, and would otherwise take them
    // from the later one.
    EXPECT_FALSE(msgSend<bool>(BVWKWebView::staticClass(), "canWrapViewType:"_sel, UIView::staticClass()));
}

TEST(BVWebKitExtensionInPage, ReadyMarksCountStartsAndClearAll)
{
    auto view = make<WKWebView>(CGRectMake(0, 0, 10, 10));
    // A view that was never marked counts as ready.
    EXPECT_TRUE(BVWKWebView::isWebViewReady(view.get()));
    // Two starts without a finish between them, as when a second navigation begins before the
    // first has ended. A counter would still stand at one after the single finish below.
    BVWKWebView::setWebViewReady(view.get(), false);
    BVWKWebView::setWebViewReady(view.get(), false);
    EXPECT_FALSE(BVWKWebView::isWebViewReady(view.get()));
    BVWKWebView::setWebViewReady(view.get(), true);
    EXPECT_TRUE(BVWKWebView::isWebViewReady(view.get())) << "one finish clears a start that ran twice";

    // A later view at a freed one's address starts ready.
    Ref<WKWebView> marked = make<BVWKRecycledWebView>(CGRectMake(0, 0, 10, 10));
    BVWKWebView::setWebViewReady(marked.get(), false);
    WKWebView* freed = marked.get();
    BVWKRecycledWebView::s_keepNext = true;
    marked = nullptr;
    Ref<WKWebView> later = make<BVWKRecycledWebView>(CGRectMake(0, 0, 10, 10));
    // Compares addresses only; the freed view isn't read. If they differed, the next check would
    // pass even with a stale mark left behind.
    ASSERT_EQ(later.get(), freed);
    EXPECT_TRUE(BVWKWebView::isWebViewReady(later.get()));
    EXPECT_TRUE(BVWKWebView::isWebViewReady(nullptr));
}

TEST_F(BVWKWebViewInPage, AViewWithoutDelegateIsWrappedInjectedAndAutomated)
{
    load("<html><head><title>Shown</title></head><body><p id='p'>text</p></body></html>");
    // Held until the end of the test, because the dummy delegate goes away with the wrapper.
    Ref<BVWKWebView> bv = wrapper();
    ASSERT_TRUE(bv) << "a found WKWebView gets the WebKit wrapper";
    EXPECT_EQ(bv->friendlyDescription(), "WKWebView");
    EXPECT_EQ(bv->webView().get(), webView.get());
    ASSERT_TRUE(webView->navigationDelegate());
    // The test set no delegate, so this one was put there for the view.
    EXPECT_EQ(webView->navigationDelegate()->isa()->name(), "BVWKWebViewDummyDelegate");
    EXPECT_TRUE(BVWKWebView::isWebViewReady(webView.get()));
    // The agent arrives through an asynchronous evaluation, so it may not be there yet when the
    // page is complete.
    EXPECT_TRUE(waitFor([&] { return evaluate("String(!!window.app_quorbel_testing_js_agent)") == "true"; }));
    EXPECT_FALSE(bv->runScript(NSString::create("1 + 1").get())) << "on the main thread the evaluation answers nil at once";

    json success = { { "result", { { "code", 100 }, { "reason", "success" } } }, { "params", { { "scriptResult", "Shown" } } } };
    EXPECT_EQ(run({ { "query", kWKQuery }, { "webCommand", executeScriptInPage("document.title") } }), success);
    // With an empty query, autoWebQuery lets the command find the web view itself, and the reply
    // has to match the one for the explicit query.
    EXPECT_EQ(run({ { "query", json::array() }, { "autoWebQuery", true }, { "webCommand", executeScriptInPage("document.title") } }), success);
    // The thrown error's message becomes the reason, and the code is 200 where a success has 100.
    json failing = { { "cmd", "web.executeScript" }, { "params", { { "script", "throw new Error('boom')" } } } };
    EXPECT_EQ(run({ { "query", kWKQuery }, { "webCommand", failing } }), json::parse(R"({"result":{"code":200,"reason":"boom"}})"));

    // The element wait reads the page's typed boolean.
    evaluate("setTimeout(function () { var p = document.createElement('p'); p.id = 'late'; document.body.appendChild(p); }, 800); 0");
    // The element is added about 800 ms after the timer starts, so a command that looked just once
    // would probably miss it. The script sees the element found by the query as targetElement.
    json waiting = { { "cmd", "web.executeScript" },
        { "params", { { "script", "targetElement.id" }, { "getResult", true }, { "query", json::array({ { { "id", "late" } } }) } } } };
    // Indexing a temporary json object adds a null for a missing key, so an error reply without
    // params fails the comparison and doesn't end the run.
    EXPECT_EQ(run({ { "query", kWKQuery }, { "webCommand", waiting } })["params"]["scriptResult"], "late");

    // The dummy allows navigations, and each finished page gets the agent.
    load("<html><body>second</body></html>");
    EXPECT_TRUE(waitFor([&] { return evaluate("String(!!window.app_quorbel_testing_js_agent)") == "true"; }));
    // Drops the test's reference, so that the check below sees the state after the wrapper has
    // gone.
    bv = nullptr;
    EXPECT_FALSE(webView->navigationDelegate()) << "a freed wrapper takes its dummy away";
}

TEST_F(BVWKWebViewInPage, DelegatesAreHookedAndEveryEndOfANavigationClearsTheMark)
{
    auto delegate = make<BVWKTestNavigationDelegate>();
    webView->setNavigationDelegate(delegate.get());
    // Setting the delegate is enough to hook its class; no wrapper has been asked for and no page
    // loaded yet.
    EXPECT_TRUE(delegate->respondsToSelector("bvSwizzledWKNavigationDelegate:"_sel));
    EXPECT_TRUE(logged("WKWebView navigationDelegate missing -webView:didFailNavigation:withError: method"));
    EXPECT_FALSE(logged("WKWebView navigationDelegate missing -webView:didFinishNavigation: method"));
    load("<html><body>hooked</body></html>");
    // The exact list also shows that each call arrived once, with the decision before the start.
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "decide", "start", "finish" })) << "the hooks end in the delegate's own methods";
    EXPECT_TRUE(logged("bvWKWebView:DidStartProvisionalNavigation:"));
    EXPECT_TRUE(logged("bvWKWebView:decidePolicyForNavigationAction:decisionHandler:"));
    EXPECT_TRUE(waitFor([&] { return evaluate("String(!!window.app_quorbel_testing_js_agent)") == "true"; }));

    // Committed, then stopped while a part of it never arrives: a failure after commit.
    SilentServer server;
    // Port 0 would mean that the server isn't listening, and the image request would then fail at
    // once and let the page finish.
    ASSERT_NE(server.port(), 0);
    webView->loadHTMLString(NSString::create("<html><body>slow<img src='http://127.0.0.1:" + std::to_string(server.port()) + "/never.png'></body></html>").get(),
        NSURL::URLWithString("http://page.test/").get());
    // The cleared mark shows that the start was seen, and the text "slow" that the page was
    // committed. Stopping before the commit would give a provisional failure, which goes to
    // another method.
    ASSERT_TRUE(waitFor([&] { return !BVWKWebView::isWebViewReady(webView.get()) && evaluate("document.body ? document.body.textContent : ''") == "slow"; }));
    EXPECT_TRUE(webView->isLoading());
    webView->stopLoading();
    // The delegate has no method for this failure, so the line can only come from the one that
    // hooking added.
    ASSERT_TRUE(waitFor([&] { return logged("bvWKWebView:didFailNavigation:withError:"); }));
    EXPECT_TRUE(BVWKWebView::isWebViewReady(webView.get())) << "a failed page never stays not ready";
    Ref<BVWKWebView> bv = wrapper();
    ASSERT_TRUE(bv);
    // The stopped page still takes commands: its text was committed, and the mark no longer holds
    // them back.
    EXPECT_EQ(run({ { "query", kWKQuery }, { "webCommand", executeScriptInPage("document.body.textContent") } })["params"]["scriptResult"], "slow");

    // A navigation cut short by the end of the page's web process.
    BVWKWebView::setWebViewReady(webView.get(), false);
    webView->terminateWebContentProcess();
    ASSERT_TRUE(waitFor([&] { return logged("bvWKWebViewWebContentProcessDidTerminate:"); }));
    EXPECT_TRUE(BVWKWebView::isWebViewReady(webView.get()));
    // After its web process has ended, the view has to be able to load again with the same hooked
    // delegate.
    load("<html><body>back</body></html>");
}

// Each hook, reached from the subclass's method and again from its send to
// super, runs once; so does each implementation.
TEST_F(BVWKWebViewInPage, ASuperSendFromADelegateSubclassHookedFirstRunsEachImplementationOnce)
{
    auto sub = make<BVWKTestRelayingDelegate>();
    auto base = make<BVWKTestBaseDelegate>();
    // The order is the point of the test: the subclass is hooked while its superclass isn't yet,
    // then the superclass is.
    webView->setNavigationDelegate(sub.get());
    webView->setNavigationDelegate(base.get());
    // With no delegate set, the web view sends nothing to these objects, and the sends below are
    // the only calls recorded.
    webView->setNavigationDelegate(nullptr);
    NSObject* view = webView.get();
    // A typed null, so that the send gets an object pointer for the argument and not a bare
    // nullptr.
    NSObject* none = nullptr;
    struct Case {
        const char* name;
        const char* selector;
        // The number of arguments after the selector, equal to its colons; it picks the form of
        // the send below.
        int objects;
        const char* hookLine;
    } cases[] = {
        { "start", "webView:didStartProvisionalNavigation:", 2, "bvWKWebView:DidStartProvisionalNavigation:" },
        { "finish", "webView:didFinishNavigation:", 2, "bvWKWebView:didFinishNavigation:" },
        { "failProvisional", "webView:didFailProvisionalNavigation:withError:", 3, "bvWKWebView:didFailProvisionalNavigation:withError:" },
        { "decide", "webView:decidePolicyForNavigationAction:decisionHandler:", 3, "bvWKWebView:decidePolicyForNavigationAction:decisionHandler:" },
        { "fail", "webView:didFailNavigation:withError:", 3, "bvWKWebView:didFailNavigation:withError:" },
        { "terminate", "webViewWebContentProcessDidTerminate:", 1, "bvWKWebViewWebContentProcessDidTerminate:" },
    };
    for (const Case& c : cases) {
        s_wkRelayed.clear();
        // Taken before the send, so that lines logged by earlier cases don't count.
        long before = loggedTimes(c.hookLine);
        SEL selector = sel_registerName(c.selector);
        if (c.objects == 1)
            msgSend(sub.get(), selector, view);
        else if (c.objects == 2)
            msgSend(sub.get(), selector, view, none);
        else
            msgSend(sub.get(), selector, view, none, none);
        EXPECT_EQ(s_wkRelayed, (std::vector<std::string> { std::string("sub ") + c.name, std::string("base ") + c.name }));
        // The send passes two hooked methods, the subclass's and then the superclass's, yet the
        // count may rise by one only: from 3 to 4, say, and not to 5.
        EXPECT_EQ(loggedTimes(c.hookLine) - before, 1) << c.name;
    }
    // The cases sent starts and ends by hand, so the mark is put back to ready for the view.
    BVWKWebView::setWebViewReady(webView.get(), true);
}
