/*
 * Tests the element model that addresses parts of a web page by lists of clauses such as
 * "tagName=input". The first tests need no page: they build queries on a null web view and compare
 * the clauses, the element classes and the escaped script text. The others load a small page, find
 * elements through a wrapper that counts its scripts, and compare the answers with what the page
 * itself reports through eval. They cover counting, waiting, relatives, frames, event listeners
 * and the start from a web view.
 */
#include "BVWebViewTestSupport.h"

#include "BVAPIExtensionLoader.h"
#include "BVHtmlAnchor.h"
#include "BVHtmlAudio.h"
#include "BVHtmlButton.h"
#include "BVHtmlControlFactory.h"
#include "BVHtmlDiv.h"
#include "BVHtmlForm.h"
#include "BVHtmlFrame.h"
#include "BVHtmlIFrame.h"
#include "BVHtmlImage.h"
#include "BVHtmlInput.h"
#include "BVHtmlInputSearch.h"
#include "BVHtmlInputText.h"
#include "BVHtmlOption.h"
#include "BVHtmlQueryStart.h"
#include "BVHtmlSelect.h"
#include "BVHtmlTable.h"
#include "BVWebView.h"
#include "BVWebViewQueryStart.h"
#include "Clock.h"
#include "ClassBuilder.h"
#include "MessageSend.h"

#include <gtest/gtest.h>

using namespace bv_web_test;
using Clauses = BVHtmlControl::Clauses;

// Counts the scripts the element model runs through it.
class BVHtmlCountingWebView : public BVWebView {
    OBJC_CLASS(BVHtmlCountingWebView, BVWebView)
public:
    Ref<NSObject> runScript(NSString* script) override
    {
        // Both ways of running a script add to the same counter, before the script runs, so a
        // script that fails is counted too.
        ++scripts;
        return BVWebView::runScript(script);
    }
    Ref<NSObject> runScriptOnReference(NSString* script, NSString* reference) override
    {
        ++scripts;
        return BVWebView::runScriptOnReference(script, reference);
    }
    int scripts = 0;
    static void describe(objc::ClassBuilder<BVHtmlCountingWebView>&) { }
};
OBJC_IMPLEMENT_CLASS(BVHtmlCountingWebView)

// Answers event:triggeredOnElement: by counting.
class BVHtmlTestEventDelegate : public NSObject {
    OBJC_CLASS(BVHtmlTestEventDelegate, NSObject)
public:
    void triggered(NSObject* event, NSObject* element)
    {
        events.push_back(event->description());
        // The element is kept as a bare pointer for comparing identity; it becomes null if the
        // sender passes something other than a BVHtmlControl.
        lastElement = objc_cast<BVHtmlControl>(element);
    }
    std::vector<std::string> events;
    BVHtmlControl* lastElement = nullptr;
    static void describe(objc::ClassBuilder<BVHtmlTestEventDelegate>& b) { b.method<&BVHtmlTestEventDelegate::triggered>("event:triggeredOnElement:"); }
};
OBJC_IMPLEMENT_CLASS(BVHtmlTestEventDelegate)

namespace {

Ref<BVHtmlQueryStart> topOf(BVWebView* webView)
{
    // Each call makes a new start, so clauses from one query can't leak into the next. A null web
    // view is enough as long as only clauses are looked at.
    auto start = make<BVHtmlQueryStart>();
    start->initWithWebView(webView);
    return start;
}

TEST(BVHtmlControl, ElementClassesClaimTheirOwnTags)
{
    // Tags are compared whole and without regard to case: "IMG" belongs to the image class, while
    // "image" does not, and "iframe" is not taken for a frame. The two general classes at the end
    // of the table claim tags that have no class of their own.
    struct Case {
        Class* cls;
        const char* tag;
        bool claims;
    } cases[] = {
        { BVHtmlImage::staticClass(), "IMG", true },
        { BVHtmlImage::staticClass(), "image", false },
        { BVHtmlAnchor::staticClass(), "A", true },
        { BVHtmlAnchor::staticClass(), "abbr", false },
        { BVHtmlAudio::staticClass(), "audio", true },
        { BVHtmlButton::staticClass(), "Button", true },
        { BVHtmlDiv::staticClass(), "span", false },
        { BVHtmlForm::staticClass(), "FORM", true },
        { BVHtmlFrame::staticClass(), "frame", true },
        { BVHtmlFrame::staticClass(), "iframe", false },
        { BVHtmlIFrame::staticClass(), "IFrame", true },
        { BVHtmlInput::staticClass(), "input", true },
        { BVHtmlOption::staticClass(), "option", true },
        { BVHtmlSelect::staticClass(), "select", true },
        { BVHtmlTable::staticClass(), "table", true },
        { BVHtmlTable::staticClass(), "td", false },
        { BVHtmlControl::staticClass(), "span", true },
        { BVHtmlFrameBase::staticClass(), "anything", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(msgSend<bool>(c.cls, "canWrapTagName:"_sel, static_cast<NSObject*>(NSString::create(c.tag).get())), c.claims)
            << c.cls->name() << " " << c.tag;
}

TEST(BVHtmlControl, InitialClausesRetypingAndInputTypes)
{
    BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
    Ref<BVHtmlQueryStart> top = topOf(nullptr);
    // Clauses are compared as exact strings, so the spelling of the key counts: anchors and divs
    // write "tagname", the others here "tagName".
    EXPECT_EQ(top->inputText()->clauses(), (Clauses { "tagName=input", "type=text" }));
    EXPECT_EQ(top->inputSearch()->clauses(), (Clauses { "tagName=input", "type=search" }));
    EXPECT_EQ(top->image()->clauses(), (Clauses { "tagName=img" }));
    EXPECT_EQ(top->anchor()->clauses(), (Clauses { "tagname=a" }));
    EXPECT_TRUE(top->control()->clauses().empty());

    struct FactoryCase {
        const char* tag;
        const char* cls;
    } factoryCases[] = { { "frame", "BVHtmlFrame" }, { "iframe", "BVHtmlIFrame" }, { "IMG", "BVHtmlImage" }, { "span", "BVHtmlControl" } };
    for (const FactoryCase& c : factoryCases)
        EXPECT_EQ(top->controlWithTagName(c.tag)->isa()->name(), c.cls) << c.tag;
    Ref<BVHtmlControl> span = top->controlWithTagName("span");
    EXPECT_TRUE(span->clauses().empty()) << "no class claims span: a plain element without clauses";
    EXPECT_EQ(span->matchCount(), 0);

    // The class's clause first, the element's own after it, none twice.
    Ref<BVHtmlControl> plain = top->control();
    plain->idIsEqualTo("x")->tagNameIsEqualTo("a");
    // This repeats the clause that the anchor class brings along, so it must show up once. The
    // clause from tagNameIsEqualTo differs in case, counts as another string and stays, which
    // gives "tagname=a", "id=x", "tagName=a".
    plain->addClause("tagname=a");
    Ref<BVHtmlAnchor> anchor = plain->asAnchor();
    EXPECT_EQ(anchor->clauses(), (Clauses { "tagname=a", "id=x", "tagName=a" }));
    EXPECT_NE(anchor.get(), objc_cast<BVHtmlAnchor>(plain.get()));

    // Search and text start over from the parent clauses; other types narrow the input.
    Ref<BVHtmlInput> input = top->div()->idIsEqualTo("d")->find()->input();
    // This clause tells the two paths apart: the search element below lacks it, while the
    // checkbox, being the same object as the input, still has it.
    input->nameIsEqualTo("q");
    Ref<BVHtmlInput> search = input->ofType("Search");
    ASSERT_TRUE(objc_cast<BVHtmlInputSearch>(search.get()));
    EXPECT_EQ(search->clauses(), (Clauses { "tagName=input", "type=search" }));
    // Starting over affects the element's own clauses only; the path to the enclosing div is kept.
    EXPECT_EQ(search->parentClauses(), (BVHtmlControl::ClausePath { { "tagname=div", "id=d" } }));
    EXPECT_TRUE(objc_cast<BVHtmlInputText>(input->ofType("TEXT").get()));
    Ref<BVHtmlInput> checkbox = input->ofType("checkbox");
    EXPECT_EQ(checkbox.get(), input.get());
    EXPECT_EQ(input->clauses(), (Clauses { "tagName=input", "name=q", "type=checkbox" }));

    // Partial queries extend their element; the input ones re-type it.
    Ref<BVHtmlAnchor> named = anchor->qName()->isEqualTo("n");
    EXPECT_EQ(named.get(), anchor.get());
    EXPECT_EQ(anchor->clauses().back(), "name=n");
    Ref<BVHtmlInputText> text = top->inputText();
    // The apostrophe stays as it is in the clause. Escaping is a separate step, checked in the
    // test of script string literals.
    Ref<BVHtmlInputText> retyped = text->qName()->contains("it's");
    ASSERT_TRUE(retyped);
    EXPECT_EQ(retyped->clauses(), (Clauses { "tagName=input", "type=text", "name=~it's" }));

    // Each item is a fresh option element.
    Ref<BVHtmlSelect> select = top->select();
    // The index goes into the clause unchanged, and the select's own clauses become the parent
    // path of the option.
    Ref<BVHtmlOption> second = select->item(2);
    Ref<BVHtmlOption> again = select->item(2);
    EXPECT_NE(second.get(), again.get());
    EXPECT_EQ(second->clauses(), (Clauses { "tagName=option", "index=2" }));
    EXPECT_EQ(second->parentClauses(), (BVHtmlControl::ClausePath { { "tagName=select" } }));
    EXPECT_EQ(select->selectedOptions()->clauses(), (Clauses { "tagName=option", "@bselected=true" }));
}

TEST(BVHtmlControl, ScriptStringLiterals)
{
    // Quotes, backslashes and line ends would break or end a quoted script string. U+2028 and
    // U+2029 are escaped as well, because JavaScript before ES2019 took them for line ends inside
    // a literal. Other text beyond ASCII, such as the é, passes through unchanged.
    struct Case {
        const char* text;
        const char* literal;
    } cases[] = {
        { "plain", "plain" },
        { "it's", "it\\'s" },
        { "back\\slash", "back\\\\slash" },
        { "two\nlines\r", "two\\nlines\\r" },
        { "a\u2028b\u2029c\u00e9", "a\\u2028b\\u2029c\u00e9" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BVHtmlControl::scriptStringLiteral(c.text), c.literal) << c.text;
}

// Gives each test a loaded page and a counting wrapper around the web view of the base fixture.
// The base is set up first because the wrapper needs its web view.
class BVHtmlControlInPage : public WebViewInPageTest {
protected:
    void SetUp() override
    {
        WebViewInPageTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it has to be checked
        // here before the web view is used.
        if (HasFatalFailure())
            return;
        BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
        browser = make<BVHtmlCountingWebView>();
        browser->initWithView(webView.get());
    }
    void TearDown() override
    {
        // The wrapper is let go before the base fixture takes down the web view it was made with.
        browser = nullptr;
        WebViewInPageTest::TearDown();
    }
    // Loads the page, which gets the agent and _bvLib through the dummy delegate.
    void loadPage(const std::string& body)
    {
        load("<html><body>" + body + "</body></html>");
        // Called for its effect on the page, not for its result; the library has to be there by
        // the next line.
        browser->webView();
        ASSERT_EQ(eval("typeof _bvLib"), "object");
        // Scripts run during loading are not counted, so each test starts at zero.
        browser->scripts = 0;
    }
    Ref<BVHtmlQueryStart> top() { return topOf(browser.get()); }

    Ref<BVHtmlCountingWebView> browser;
};

TEST_F(BVHtmlControlInPage, TextsReachThePageUnchanged)
{
    loadPage("<div id='box'></div><input id='field' type='text'>");
    // Each text takes three routes into the page: as an attribute, as a property and as typed
    // text. The attribute is also searched for as a clause value. Every result is read back by a
    // script of the test's own, so an error that cancels out between the writer and the reader of
    // the model would still show.
    for (const char* text : { "it's", "back\\slash", "line\nbreak", "separator\u2028here", "both ' and \\'" }) {
        Ref<BVHtmlControl> box = top()->div()->idIsEqualTo("box");
        box->setAttribute("title", text);
        EXPECT_EQ(eval("document.getElementById('box').getAttribute('title')"), text);
        EXPECT_EQ(top()->div()->attributeIsEqualTo("title", text)->matchCount(), 1) << "as a clause value: " << text;
        EXPECT_EQ(box->getAttribute("title"), text);

        box->setStringProperty("textContent", std::string(text));
        EXPECT_EQ(eval("document.getElementById('box').textContent"), text);
        EXPECT_EQ(box->textContent(), text);

        Ref<BVHtmlInputText> field = top()->inputText();
        field->idIsEqualTo("field")->where();
        field->setText(text);
        // A one-line field drops line feeds and carriage returns by itself.
        std::string oneLine = text;
        std::erase_if(oneLine, [](char c) { return c == '\n' || c == '\r'; });
        EXPECT_EQ(eval("document.getElementById('field').value"), oneLine);
    }
    Ref<BVHtmlControl> box = top()->div()->idIsEqualTo("box");
    // No value is sent as JavaScript null, which the title property turns into the string "null".
    box->setStringProperty("title", std::nullopt);
    EXPECT_EQ(eval("String(document.getElementById('box').title)"), "null");
}

TEST_F(BVHtmlControlInPage, CountsAndWaits)
{
    loadPage("<p>one</p><p class='x'>two</p>");
    EXPECT_EQ(top()->control()->matchCount(), 0);
    EXPECT_EQ(top()->controlWithTagName("span")->matchCount(), 0);
    EXPECT_EQ(browser->scripts, 0) << "an element without clauses asks the page nothing";
    // No class claims "p", so the element comes back without clauses and the tag has to be added
    // by hand.
    Ref<BVHtmlControl> paragraphs = top()->controlWithTagName("p")->tagNameIsEqualTo("p");
    EXPECT_EQ(paragraphs->matchCount(), 2);
    EXPECT_EQ(top()->control()->tagNameIsEqualTo("P")->attributeContains("class", "x")->matchCount(), 1);
    // Indexes start at zero, so 1 is the second paragraph.
    EXPECT_EQ(top()->control()->tagNameIsEqualTo("p")->elementAtIndex(1)->innerText(), "two");

    ManualClock clock;
    // From here on pauses go to the manual clock, which records them, and the waits take no real
    // time.
    Clock::Scope scope(clock);
    Ref<BVHtmlControl> missing = top()->control()->idIsEqualTo("late");
    browser->scripts = 0;
    // After two pauses the count is 0.2, still short of 0.25, so a third pause follows and ends
    // the wait at 0.3. The element itself is returned even though nothing was found.
    EXPECT_EQ(missing->waitForExistsUntil(0.25), missing.get());
    EXPECT_EQ(browser->scripts, 4) << "one count, then three polls (counted 0.1, 0.2, 0.3)";
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.1, 0.1, 0.1 }));

    clock.clearSleeps();
    browser->scripts = 0;
    // With no time at all the page is not even asked once.
    missing->waitForExistsUntil(0);
    EXPECT_EQ(browser->scripts, 0);
    missing->waitForExists();
    double waited = 0;
    for (double sleep : clock.sleeps())
        waited += sleep;
    // The last pause may overshoot the limit by up to its own 0.1 seconds; the rest of the
    // tolerance is for rounding.
    EXPECT_NEAR(waited, BVHtmlControl::kExistsTimeout, 0.11) << "the unlimited wait is bounded";

    eval("var late = document.createElement('p'); late.id = 'late'; document.body.appendChild(late);");
    clock.clearSleeps();
    // The element is there at the first count, so no pause may be recorded.
    EXPECT_EQ(missing->waitForExists()->matchCount(), 1);
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVHtmlControlInPage, NestedRootsCountEachElementOnceInDocumentOrder)
{
    // The first paragraph lies inside both a and b, and both match the parent clause for a div.
    // Adding up the matches of each div would give 2 for a, 1 for b and 1 for c, so 4 instead of
    // 3.
    loadPage("<div id='a'><div id='b'><p id='only'>1</p></div><p>2</p></div><div id='c'><p>3</p></div>");
    Ref<BVHtmlControl> only = top()->div()->find()->control()->tagNameIsEqualTo("p")->idIsEqualTo("only");
    EXPECT_EQ(only->parentClauses(), (BVHtmlControl::ClausePath { { "tagname=div" } }));
    EXPECT_EQ(only->matchCount(), 1);
    EXPECT_EQ(top()->div()->find()->control()->tagNameIsEqualTo("p")->matchCount(), 3);
    std::vector<std::string> texts;
    // The loop goes one past the last paragraph on purpose: index 3 must match nothing, which the
    // list shows as "none".
    for (long index = 0; index < 4; ++index) {
        Ref<BVHtmlControl> paragraph = top()->div()->find()->control()->tagNameIsEqualTo("p")->elementAtIndex(index);
        texts.push_back(paragraph->matchCount() ? paragraph->innerText() : "none");
    }
    EXPECT_EQ(texts, (std::vector<std::string> { "1", "2", "3", "none" }));
}

TEST_F(BVHtmlControlInPage, RelativesStylesAndOptions)
{
    // The page holds one part for each group of checks. The frame uses srcdoc, so it has the
    // origin of the page and scripts may reach into it.
    loadPage("<ul id='list'><li>a</li><li>b</li></ul><div id='styled' style='background-color: red'>s</div>"
             "<select id='s'><option>a</option><option selected>b</option><option>c</option></select>"
             "<iframe id='inner' srcdoc=\"<p id='deep'>deep</p>\"></iframe>");
    Ref<BVHtmlControl> list = top()->control()->idIsEqualTo("list");
    EXPECT_EQ(list->childElementCount(), 2);
    Ref<BVHtmlControl> second = list->childAtIndex(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->innerText(), "b");
    // A relative that does not exist comes back as null and not as an element that matches
    // nothing.
    EXPECT_FALSE(list->childAtIndex(2)) << "past the last child";
    EXPECT_EQ(list->firstElementChild()->innerText(), "a");
    EXPECT_EQ(list->lastElementChild()->innerText(), "b");
    EXPECT_EQ(list->firstElementChild()->nextElementSibling()->innerText(), "b");
    EXPECT_FALSE(list->firstElementChild()->previousElementSibling());
    Ref<BVHtmlControl> parent = second->parentNode();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->getAttribute("id"), "list");
    EXPECT_FALSE(top()->control()->tagNameIsEqualTo("html")->parentNode()) << "the root's parent is the document";
    EXPECT_TRUE(top()->control()->tagNameIsEqualTo("body")->parentNode());

    Ref<BVHtmlControl> styled = top()->div()->idIsEqualTo("styled");
    // Style properties go by their script names: "backgroundColor" is found, while the dashed form
    // gives no value, just like an unknown name.
    EXPECT_EQ(styled->styleForCSSProperty("backgroundColor"), "red");
    EXPECT_EQ(styled->styleForCSSProperty("background-color"), std::nullopt);
    EXPECT_EQ(styled->styleForCSSProperty("noSuchProperty"), std::nullopt);
    std::optional<nlohmann::json> style = styled->style();
    ASSERT_TRUE(style);
    EXPECT_TRUE(style->is_object());

    // idIsEqualTo returns the general type, so the select's own methods need asSelect.
    Ref<BVHtmlSelect> select = top()->select()->idIsEqualTo("s")->asSelect();
    EXPECT_EQ(select->options()->matchCount(), 3);
    EXPECT_EQ(select->length(), 3);
    EXPECT_EQ(select->selectedIndex(), 1);
    Ref<BVHtmlOption> selected = select->selectedOptions();
    EXPECT_EQ(selected->matchCount(), 1);
    EXPECT_EQ(selected->text(), "b");
    EXPECT_EQ(select->item(2)->text(), "c");
    // The select allows one choice, so selecting c also drops b. The options have no value
    // attribute, so the value of the select is the text of the chosen one.
    select->item(2)->setSelected(true);
    EXPECT_EQ(select->value(), "c");

    // A path into a same-origin frame, and an element found again from its reference.
    ASSERT_TRUE(waitFor([&] { return eval("String(!!document.getElementById('inner').contentDocument.getElementById('deep'))") == "true"; }));
    Ref<BVHtmlControl> deep = top()->iframe()->idIsEqualTo("inner")->find()->control()->idIsEqualTo("deep");
    EXPECT_EQ(deep->innerText(), "deep");
    // Going up to the parent and down again must end at the same paragraph, still inside the
    // frame.
    Ref<BVHtmlControl> again = deep->parentNode()->firstElementChild();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fullClausePath().size(), 2u);
    EXPECT_EQ(again->innerText(), "deep");

    // The page has a select but no input, so this query matches nothing.
    Ref<BVHtmlInput> number = top()->input();
    EXPECT_EQ(number->valueAsNumber(), 0) << "no input at all reads as nothing";
}

TEST_F(BVHtmlControlInPage, ListenersRunUntilRemoved)
{
    loadPage("<button id='b' title=\"it's\">b</button><button id='fence'>f</button>");
    Ref<BVHtmlButton> button = top()->button()->idIsEqualTo("b")->asButton();
    int clicks = 0;
    // The condition is script text, so its apostrophe needs a backslash of its own; it holds
    // because the button's title is "it's". The handle returned is what finds and removes the
    // listener later.
    std::string handle = button->addListenerToEventWithCondition([&] { ++clicks; }, "click", std::string("element.title == 'it\\'s'"));
    ASSERT_FALSE(handle.empty());
    EXPECT_TRUE(BVWebView::javascriptEventListener(handle));
    eval("document.getElementById('b').click();");
    // The callback does not arrive within eval, so the test has to wait for it.
    ASSERT_TRUE(waitFor([&] { return clicks == 1; }));
    // A tap through the model must reach the same listener as a click made by the page.
    button->tap();
    ASSERT_TRUE(waitFor([&] { return clicks == 2; }));

    auto delegate = make<BVHtmlTestEventDelegate>();
    Ref<BVHtmlControl> fence = top()->button()->idIsEqualTo("fence");
    std::string fenceHandle = fence->attachDelegateToEvent(delegate.get(), "click");
    ASSERT_FALSE(fenceHandle.empty());

    button->removeEventListener(handle);
    EXPECT_FALSE(BVWebView::javascriptEventListener(handle));
    // Both clicks are made in one script, the button's first. Once the fence has reported, a
    // callback still due for the button would have come as well, so the unchanged count proves the
    // removal.
    eval("document.getElementById('b').click(); document.getElementById('fence').click();");
    // The fence's callback comes after the removed listener's would have.
    ASSERT_TRUE(waitFor([&] { return delegate->events.size() == 1; }));
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "click" }));
    // The delegate gets the very object it was attached through, not a new wrapper for the
    // element.
    EXPECT_EQ(delegate->lastElement, fence.get());

    fence->dispatchEventWithName("click");
    ASSERT_TRUE(waitFor([&] { return delegate->events.size() == 2; }));
    fence->removeEventListener(fenceHandle);
    // An unknown handle must be accepted quietly.
    fence->removeEventListener("never-registered");

    // No element matches, so there is nothing to listen to and the call has to report failure.
    EXPECT_FALSE(top()->button()->idIsEqualTo("absent")->addListenerToEventWithHandle([] { }, "click", "refused"));
    EXPECT_FALSE(BVWebView::javascriptEventListener("refused")) << "a refused listener is not kept";
}

TEST_F(BVHtmlControlInPage, AWebViewWrapperStartsInItsPage)
{
    loadPage("<a id='link' href='#x'>link</a>");
    Ref<BVWebViewQueryStart> start = objc_cast<BVWebViewQueryStart>(browser->find());
    ASSERT_TRUE(start);
    EXPECT_EQ(start->parentQuery(), browser.get());
    // The tag picks the class, so "a" gives an anchor and not a plain control.
    Ref<BVHtmlControl> link = start->controlWithTagName("a");
    ASSERT_TRUE(objc_cast<BVHtmlAnchor>(link.get()));
    EXPECT_EQ(link->ownerBrowser(), browser.get());
    // The page holds just "#x"; the property gives the address resolved against the base of the
    // page.
    EXPECT_EQ(link->asAnchor()->href(), std::string(kBaseURL) + "#x");
    CGRect rect = link->getRectangle();
    EXPECT_GT(rect.size.width, 0);
    EXPECT_GT(rect.size.height, 0);
}

}
