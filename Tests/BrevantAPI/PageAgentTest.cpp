/*
 * Injects the agent script into a real page and compares its replies as exact text. The fixture
 * loads the page first and injects second, then send() has the page evaluate executeMessage with
 * one message. The tests cover how elements are found, how script results and errors are reported,
 * and how prepared dialog answers are queued and recorded. Because replies are compared as
 * strings, the order of keys in the JSON matters too.
 */
#include "BVWebViewTestSupport.h"

#include "BVWebScriptFactory.h"

using namespace bv_web_test;

namespace {

// The name field occurs twice in the page and once in the first frame, with values 1, 2 and 3, so
// a reply shows which document was searched. The srcdoc frame shares the origin of the page; the
// data: frame has an opaque origin, so page script cannot reach its document.
constexpr const char* kPage = R"HTML(<html><body>
<div id="main" class="box">A</div><div class="box">B</div>
<input name="field" value="1"><input name="field" value="2">
<iframe id="frame" srcdoc="<p class='inner'>in frame</p><input name='field' value='3'>"></iframe>
<iframe id="other" src="data:text/html,<p>elsewhere</p>"></iframe>
</body></html>)HTML";

class PageAgentInPage : public WebViewInPageTest {
protected:
    void SetUp() override
    {
        WebViewInPageTest::SetUp();
        // The failure check keeps load() from using a web view that was never made.
        if (HasFatalFailure())
            return;
        // The script must go in after the load, since a new document starts with fresh globals.
        load(kPage);
        inject();
    }
    void inject() { eval(BVWebScriptFactory::webScript()->UTF8String()); }
    // The message is pasted in unquoted, so the agent receives a JavaScript value and not a JSON
    // string. That also lets a test send undefined.
    std::string send(const std::string& message) { return eval("app_quorbel_testing_js_agent.executeMessage(" + message + ");"); }
};

}

// Runs every query in the table through both executeScript and elementExists, which must agree on
// whether the element is there.
TEST_F(PageAgentInPage, FindersByEveryKeyIndexFormAndFrame)
{
    EXPECT_EQ(eval(BVWebScriptFactory::existsWebScript()->UTF8String()), "true");
    // Indexes count from zero and default to the first match: div gives A, and index 1 gives B, as
    // a number or as the string "1". The string "x" and an index past the end find nothing, while
    // an id lookup ignores its index, so main with index 7 is still A. In a longer path each step
    // searches inside the element before it, and a frame element leads into its document.
    struct Case {
        const char* query;
        // Null means that no element may be found.
        const char* found;
    } cases[] = {
        { R"([{"tagName":"div"}])", "A" },
        { R"([{"tagName":"div","index":1}])", "B" },
        { R"([{"tagName":"div","index":"1"}])", "B" },
        { R"([{"tagName":"div","index":"x"}])", nullptr },
        { R"([{"tagName":"div","index":5}])", nullptr },
        { R"([{"id":"main","index":7}])", "A" },
        { R"([{"name":"field","index":1}])", "2" },
        { R"([{"className":"box","index":1}])", "B" },
        { R"([{"xpath":"//div","index":1}])", "B" },
        { R"([{"xpath":"//div","index":2}])", nullptr },
        { R"([{"id":"frame"},{"className":"inner"}])", "in frame" },
        { R"([{"id":"frame"},{"name":"field"}])", "3" },
        { R"([{"tagName":"body"},{"name":"field","index":1}])", "2" },
        { R"([{"id":"other"},{"tagName":"p"}])", nullptr },
        { R"([{"id":"missing"},{"tagName":"div"}])", nullptr },
        { R"([{"unknownKey":"div"}])", nullptr },
    };
    for (const Case& c : cases) {
        // Inputs answer with their value; a div has none, so its text is used. For name field with
        // index 1 the script yields "2".
        std::string reply = send(std::string(R"({"cmd":"web.executeScript","params":{"script":"targetElement.value || targetElement.textContent","getResult":true,"query":)") + c.query + "}}");
        std::string expected = c.found ? std::string(R"({"result":{"code":100,"reason":"success"},"params":{"scriptResult":")") + c.found + "\"}}"
                                       : R"({"result":{"code":200,"reason":"Element not found."}})";
        EXPECT_EQ(reply, expected) << c.query;
        EXPECT_EQ(eval(std::string("app_quorbel_testing_js_agent.elementExists(") + c.query + ")"), c.found ? "true" : "false") << c.query;
    }
    // One step without a path is looked up too, by elementExists only.
    EXPECT_EQ(eval(R"(app_quorbel_testing_js_agent.elementExists({"className":"box","index":1}))"), "true");
    // A query that is a plain object is not resolved here: the script still runs, with
    // targetElement null, and succeeds. The same missing id inside an array, as in the table
    // above, gives code 200.
    EXPECT_EQ(send(R"({"cmd":"web.executeScript","params":{"script":"targetElement === null","getResult":true,"query":{"id":"missing"}}})"),
        R"({"result":{"code":100,"reason":"success"},"params":{"scriptResult":true}})");
}

// Covers the reply for each way a script or message can end: a value, no value, a thrown value, an
// empty reply or an unknown command.
TEST_F(PageAgentInPage, ExecuteScriptResultsAndErrors)
{
    // Without getResult the value 3 is replaced by true, and an undefined result leaves
    // scriptResult out. A thrown string or Error supplies the reason, but throw 5 gives none.
    // Assigning to an undeclared name must fail as in strict mode instead of making a global. The
    // names toString and hasOwnProperty exist on every plain object and must still count as
    // unknown commands. The boom message needs the ~ delimiter because its text contains a
    // parenthesis followed by a quote, which would end a plain raw string.
    struct Case {
        const char* message;
        const char* reply;
    } cases[] = {
        { R"({"cmd":"web.executeScript","params":{"script":"1 + 2","getResult":true}})", R"({"result":{"code":100,"reason":"success"},"params":{"scriptResult":3}})" },
        { R"({"cmd":"web.executeScript","params":{"script":"1 + 2"}})", R"({"result":{"code":100,"reason":"success"},"params":{"scriptResult":true}})" },
        { R"({"cmd":"web.executeScript","params":{"script":"undefined","getResult":true}})", R"({"result":{"code":100,"reason":"success"},"params":{}})" },
        { R"({"cmd":"web.executeScript","params":{"script":"params.extra + '!'","getResult":true,"extra":"x"}})", R"({"result":{"code":100,"reason":"success"},"params":{"scriptResult":"x!"}})" },
        { R"({"cmd":"web.executeScript","params":{"script":"throw 'plain text'"}})", R"({"result":{"code":200,"reason":"plain text"}})" },
        { R"~({"cmd":"web.executeScript","params":{"script":"throw new Error('boom')"}})~", R"({"result":{"code":200,"reason":"boom"}})" },
        { R"({"cmd":"web.executeScript","params":{"script":"throw 5"}})", R"({"result":{"code":200}})" },
        { R"({"cmd":"web.executeScript","params":{"script":"var a = {}; a.a = a; a","getResult":true}})", R"({"result":{"code":200,"reason":"Result cannot be stringified and transferred through the wire"}})" },
        { R"({"cmd":"web.executeScript","params":{"script":"undeclaredName = 1"}})", R"({"result":{"code":200,"reason":"Can't find variable: undeclaredName"}})" },
        { R"({"cmd":"web.executeScript","params":{"script":""}})", "" },
        { R"({"cmd":"web.executeScript"})", "" },
        { R"({"cmd":"web.dialogs.prepare","params":{"key":"no_dialog"}})", "" },
        { R"({"cmd":"web.prepareDomain","params":{"url":"https://example.test/"}})", "" },
        { R"({"cmd":"toString"})", R"({"result":{"code":200,"reason":"unknown command"}})" },
        { R"({"cmd":"hasOwnProperty","params":{}})", R"({"result":{"code":200,"reason":"unknown command"}})" },
        { R"([1])", R"({"result":{"code":200,"reason":"unknown command"}})" },
        { R"(undefined)", R"({"result":{"code":200,"reason":"unknown command"}})" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(send(c.message), c.reply) << c.message;
    // Two typeof results are joined, hence "undefined" twice in the expected text.
    EXPECT_EQ(eval("typeof targetElement + typeof getBuildObj"), "undefinedundefined") << "nothing but the agent leaks into the page";
}

// Prepares two confirm answers, one prompt and one alert, then uses them up and reads the record.
TEST_F(PageAgentInPage, DialogRecorderAnswersInOrderAndSurvivesReinjection)
{
    const char* prepared[] = {
        R"({"cmd":"web.dialogs.prepare","params":{"key":"confirm_dialog","options":{"dialogResult":true}}})",
        R"({"cmd":"web.dialogs.prepare","params":{"key":"confirm_dialog"}})",
        R"({"cmd":"web.dialogs.prepare","params":{"key":"prompt_dialog","options":{"dialogResult":"typed"}}})",
        R"({"cmd":"web.dialogs.prepare","params":{"key":"alert_dialog","options":{}}})",
    };
    for (const char* message : prepared)
        EXPECT_EQ(send(message), R"({"result":{"code":100,"reason":"success"}})");
    // The second injection comes while all four answers are still waiting, so losing the queue
    // would show in the next check.
    inject();
    // join() writes the undefined result of alert as empty text, which explains the two commas in
    // a row. The second confirm was prepared without options and answers false. The last item
    // shows that confirm and alert are separate functions.
    EXPECT_EQ(eval("[confirm('first'), confirm('second'), prompt('name?', 'dflt'), alert('hi'), window.confirm === window.alert].join()"),
        "true,false,typed,,false");
    // Every prepared entry is used, so the page's own dialogs are back.
    EXPECT_EQ(eval("String(confirm('third'))"), "false");
    // Entries are grouped by dialog kind in order of use. The second confirm has no prepareOptions
    // because its message carried none, only prompt records a defaultText, and the third confirm
    // does not appear since nothing was prepared for it.
    EXPECT_EQ(send(R"({"cmd":"web.dialogs.getState"})"),
        R"({"result":{"code":100,"reason":"success"},"params":{"dialogsState":{"alert_dialog":[{"prepareOptions":{},"handled":true,"actualText":"hi"}],)"
        R"("confirm_dialog":[{"prepareOptions":{"dialogResult":true},"handled":true,"actualText":"first"},{"handled":true,"actualText":"second"}],)"
        R"("prompt_dialog":[{"prepareOptions":{"dialogResult":"typed"},"handled":true,"actualText":"name?","defaultText":"dflt"}]}}})");
}
