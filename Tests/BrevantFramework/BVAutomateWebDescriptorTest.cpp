/*
 * Runs the ios.automateWeb command against live web views and checks the JSON it answers. The
 * fixture loads a page and gives a fresh automation object the shipped commands; run() then sends
 * one command and hands back the whole reply payload. The outer query picks the web view, the
 * nested webCommand goes to an agent inside the page, and that agent's reply becomes the command's
 * own result, with a screenshot added to its params on request. The last test needs no page and
 * checks the static helpers for script text and reply shape.
 */
#include "BVQueryTestSupport.h"
#include "BVWebViewTestSupport.h"
#include "BVCommandTestSupport.h"

#include "BVAutomateWebDescriptor.h"
#include "BVWebView.h"
#include "CGImage.h"
#include "NSData.h"
#include "UIImage.h"
#include "WKWebView.h"

using namespace bv_web_test;
using namespace webkit_test;
using json = nlohmann::json;

namespace {

// Matches by class name, so it does not find the WKWebView that one test adds beside the fixture's
// own view.
const json kWebViewQuery = json::array({ { { "class", "UIWebView" } } });

// getResult is set so that the script's value comes back as scriptResult in the reply's params,
// where the tests read it.
json executeScript(const char* script)
{
    return { { "cmd", "web.executeScript" }, { "params", { { "script", script }, { "getResult", true } } } };
}

class AutomateWebInPage : public WebViewInPageTest {
protected:
    void SetUp() override
    {
        WebViewInPageTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that function alone, so without
        // this check the rest would run on a page that was not set up.
        if (HasFatalFailure())
            return;
        // The agent's own wrappers: the built-in extension's and the WebKit one's.
        BVQuery::loadExtensions();
        automation = make<BVAutomation>();
        bv_command_test::loadShippedCommands(automation.get());
    }
    // `holdTime`: the idle main loop leaves a virtual clock where it is.
    json run(json params, bool holdTime = false)
    {
        // params is moved into the message, so each call builds its own. The return value holds
        // both result and params, not just the script's value.
        return bv_command_test::replyFromCommandThread(automation.get(), bv_command_test::commandMessage("ios.automateWeb", std::move(params)), nullptr, holdTime);
    }
    // The tests compare this with the entire reply, so a failure that also carried a params key
    // would not be equal to it.
    static json failure(const char* reason) { return { { "result", { { "code", 200 }, { "reason", reason } } } }; }

    Ref<BVAutomation> automation;
};

}

TEST_F(AutomateWebInPage, RunsTheWebCommandInThePage)
{
    load("<html><head><title>Shown</title></head><body><p id='p'>text</p></body></html>");
    json success = { { "result", { { "code", 100 }, { "reason", "success" } } }, { "params", { { "scriptResult", "Shown" } } } };
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", executeScript("document.title") } }), success);
    // An empty query is enough when autoWebQuery is set, because the command then looks for a web
    // view by itself. The key still has to be there: the last check of this test leaves it out and
    // is refused.
    EXPECT_EQ(run({ { "query", json::array() }, { "autoWebQuery", true }, { "webCommand", executeScript("document.title") } }), success);
    // U+2028 counts as a line end in older JavaScript string literals, so a raw one in the script
    // text could break the literal. The length 3 counts a, the separator and b, which shows that
    // it arrived as one character.
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", executeScript("'a\u2028b'.length") } })["params"]["scriptResult"], 3);

    json state = run({ { "query", kWebViewQuery }, { "webCommand", { { "cmd", "web.dialogs.getState" } } } });
    EXPECT_EQ(state["params"]["dialogsState"], json::parse(R"({"alert_dialog":[],"confirm_dialog":[],"prompt_dialog":[]})"));
    // toString is a name that every ordinary JavaScript object inherits, so a bare property lookup
    // in a command table would find a function. The page has to answer that the command is
    // unknown.
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", { { "cmd", "toString" } } } }), failure("unknown command"));
    EXPECT_EQ(run({ { "webCommand", executeScript("1") } })["result"]["reason"], "Missing required parameter: query.");
}

TEST_F(AutomateWebInPage, BadRepliesAndMissingViews)
{
    // The page defines the agent object itself and has executeMessage return the reply parameter
    // unchanged. Whatever text a command carries there is what the native side receives as the
    // page's answer.
    load("<html><body><script>window.app_quorbel_testing_js_agent = { elementExists: function () { return true; },"
         " executeMessage: function (m) { return m.params.reply; } };</script></body></html>");
    const char* bad = BVAutomateWebDescriptor::kBadReply;
    // In turn: an array instead of an object, text that is not JSON, a code that is a string,
    // params that is an array, and a result that is not an object. All five end in the same
    // failure.
    for (const char* reply : { "[1]", "not json", "{\"result\":{\"code\":\"100\"}}", "{\"result\":{\"code\":100},\"params\":[1]}", "{\"result\":5}" }) {
        json command = { { "cmd", "fake" }, { "params", { { "reply", reply } } } };
        EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", command } }), failure(bad)) << reply;
    }
    // A well-formed failure is not a bad reply: its code 200 and its reason reach the caller
    // unchanged, and params may be absent.
    json command = { { "cmd", "fake" }, { "params", { { "reply", "{\"result\":{\"code\":200,\"reason\":\"page said no\"}}" } } } };
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", command } }), failure("page said no"));

    // No control matches this query, so the command gives up with the query failure and the web
    // command does not run.
    EXPECT_EQ(run({ { "query", json::array({ { { "class", "UILabel" } } }) }, { "queryTimeout", 100 }, { "webCommand", executeScript("1") } }),
        failure("Query failed: control not found."));
    // With a queryTimeout of 0 the command fails even though the loaded view matches the query and
    // autoWebQuery is on.
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "autoWebQuery", true }, { "queryTimeout", 0 }, { "webCommand", executeScript("1") } }),
        failure("Query failed: control not found."));
}

TEST_F(AutomateWebInPage, AutoQueryTriesTheWebKitViewFirst)
{
    load("<html><head><title>UIKit</title></head><body>page</body></html>");
    auto wkWebView = make<WKWebView>(CGRectMake(0, 400, 320, 100));
    window->addSubview(wkWebView.get());
    wkWebView->loadHTMLString(NSString::create("<html><head><title>WebKit</title></head><body>page</body></html>").get(), NSURL::URLWithString(kBaseURL).get());
    // Right after the call the load may not have begun, and isLoading would still be false. The
    // result is not checked, because a load that starts and ends between two looks would be missed
    // here; the next wait decides.
    waitFor([&] { return wkWebView->isLoading(); }, 5);
    ASSERT_TRUE(waitFor([&] { return !wkWebView->isLoading() && wkWebView->URL(); }));
    // Both are found on the first round; the WebKit view's query runs first.
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "autoWebQuery", true }, { "webCommand", executeScript("document.title") } })["params"]["scriptResult"], "WebKit");
    // Without autoWebQuery the class query alone chooses, so the same script now answers with the
    // other page's title.
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", executeScript("document.title") } })["params"]["scriptResult"], "UIKit");
    wkWebView->setNavigationDelegate(nullptr);
    wkWebView->removeFromSuperview();
}

TEST_F(AutomateWebInPage, WaitsForTheElementOfTheWebCommand)
{
    // The element is added 1200 milliseconds after the script runs, so a command that looked once
    // and gave up would fail.
    load("<html><body><script>setTimeout(function () { var p = document.createElement('p'); p.id = 'late';"
         " document.body.appendChild(p); }, 1200);</script></body></html>");
    // targetElement is the element found by the query inside the web command's params. Reading its
    // id shows that the command waited and also that the script got the right node.
    json command = { { "cmd", "web.executeScript" }, { "params", { { "script", "targetElement.id" }, { "getResult", true }, { "query", json::array({ { { "id", "late" } } }) } } } };
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", command } })["params"]["scriptResult"], "late");

    // The flat key is read as well.
    json flat = { { "cmd", "web.executeScript" }, { "params", { { "script", "document.getElementById('later').id" }, { "getResult", true } } } };
    eval("setTimeout(function () { var p = document.createElement('p'); p.id = 'later'; document.body.appendChild(p); }, 1200);");
    // Here the element query sits beside webCommand under one dotted key instead of inside its
    // params. The script looks the element up itself, so if it ran before the element existed it
    // would read id from null and give no result.
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", flat }, { "webCommand.params.query", json::array({ { { "id", "later" } } }) } })["params"]["scriptResult"],
        "later");
}

TEST_F(AutomateWebInPage, AScriptThatDoesNotEndFailsTheCommandAndTheAgentGoesOn)
{
    load("<html><head><title>Shown</title></head><body></body></html>");
    {
        // The braces end the life of this object before the follow-up command below, which needs
        // the page to answer again.
        ScriptHeldPastLimit held(BVWebView::kScriptTimeoutSeconds);
        ASSERT_NE(held.server.port(), 0);
        json command = executeScript(held.server.blockingScript().c_str());
        // Passing true for holdTime keeps the idle main loop from moving the clock, so the script
        // limit is passed by the jump that the next check confirms.
        EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", command } }, true), failure(BVAutomateWebDescriptor::kBadReply));
        EXPECT_TRUE(held.jumped());
    }
    // The same view and the same automation object have to serve a new command after the one that
    // ran out of time.
    EXPECT_EQ(run({ { "query", kWebViewQuery }, { "webCommand", executeScript("document.title") } })["params"]["scriptResult"], "Shown");
}

TEST_F(AutomateWebInPage, AScreenshotComesWithThePageAgentsReply)
{
    // The zero margin and the plain green background give the sampled point below a known colour.
    load("<html><body style='margin:0;background:#00ff00'></body></html>");
    json state = run({ { "query", kWebViewQuery }, { "screenshot", true }, { "webCommand", { { "cmd", "web.dialogs.getState" } } } });
    EXPECT_EQ(state["result"], json::parse(R"({"code":100,"reason":"success"})"));
    EXPECT_EQ(state["params"]["dialogsState"], json::parse(R"({"alert_dialog":[],"confirm_dialog":[],"prompt_dialog":[]})"));
    ASSERT_TRUE(state["params"]["screenshot"].is_string());
    Ref<NSData> png = NSData::initWithBase64EncodedString(state["params"]["screenshot"].get<std::string>());
    ASSERT_TRUE(png);
    Ref<UIImage> image = UIImage::imageWithData(png.get());
    ASSERT_TRUE(image);
    // The page itself is in the picture, where the web view is.
    CGPoint inPage = webView->convertPointToView(CGPointMake(160, 200), nullptr);
    // The picture may hold more pixels than the window has points. For example, an image 640 wide
    // for a window 320 wide gives a scale of 2, and the window point (160, 200) is read at pixel
    // (320, 400).
    CGFloat scale = static_cast<CGFloat>(image->CGImage()->width()) / window->bounds().size.width;
    uint32_t pixel = image->CGImage()->pixelAt(static_cast<size_t>(inPage.x * scale), static_cast<size_t>(inPage.y * scale));
    // Green is the byte at bits 8 to 15, and red and blue are the bytes on either side of it. Both
    // of those must be low, so their order does not matter, and the limits leave room for small
    // colour changes on the way to the picture.
    EXPECT_TRUE(((pixel >> 8) & 0xff) > 200 && ((pixel >> 16) & 0xff) < 60 && (pixel & 0xff) < 60) << std::hex << pixel;

    // A failure inside the page keeps its reason and still gets the picture.
    json failed = run({ { "query", kWebViewQuery }, { "screenshot", true }, { "webCommand", { { "cmd", "toString" } } } });
    // Compares result alone, since failure() would not match a reply that also has a screenshot in
    // its params.
    EXPECT_EQ(failed["result"], json::parse(R"({"code":200,"reason":"unknown command"})"));
    EXPECT_TRUE(failed["params"]["screenshot"].is_string());
}

TEST(BVAutomateWebDescriptor, ScriptJSONEscapesLineSeparators)
{
    // The two separators come out as six-character escapes, while the accented letter stays as
    // plain UTF-8: not all text beyond ASCII is escaped.
    EXPECT_EQ(BVAutomateWebDescriptor::scriptJSON({ { "s", "a\u2028b\u2029c\u00e9" } }), "{\"s\":\"a\\u2028b\\u2029c\u00e9\"}");
    EXPECT_TRUE(BVAutomateWebDescriptor::isWellFormedReply(json::parse(R"({"result":{"code":100},"params":{}})")));
    // An empty object is accepted as params, but a null is not, although a reply may leave the key
    // out altogether.
    EXPECT_FALSE(BVAutomateWebDescriptor::isWellFormedReply(json::parse(R"({"result":{"code":100},"params":null})")));
}
