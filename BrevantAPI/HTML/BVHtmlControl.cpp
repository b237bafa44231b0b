/*
 * Describes a page element by search clauses such as "id=go" and acts on it by script. The
 * clauses, after those of the parents that narrow the search, become a script expression kept in
 * m_reference; properties, taps, events and relatives are built as text around it and sent through
 * the owner browser. The reference is an expression and not a handle, so the page searches again
 * at each evaluation. Adding a clause drops the reference and ensureReference builds it again on
 * next use. Text placed between quotes in a script must pass through scriptStringLiteral first.
 */
#include "BVHtmlControl.h"

#include "BVHtmlPartialQuery.h"
#include "BVHtmlQueryStart.h"
#include "BVJSONSerialization.h"
#include "BVWebView.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSProcessInfo.h"
#include "NSThread.h"
#include "NSValue.h"

#include <algorithm>
#include <cctype>

OBJC_IMPLEMENT_CLASS(BVHtmlControl)

BVHtmlControl::~BVHtmlControl() = default;

// Leaves the browser and the parent clauses as they are; initializers that take them set them
// after this call.
BVHtmlControl* BVHtmlControl::init()
{
    m_clauses.clear();
    m_reference.clear();
    return this;
}

BVHtmlControl* BVHtmlControl::initWithBrowser(BVWebView* browser)
{
    init();
    setOwnerBrowser(browser);
    return this;
}

BVHtmlControl* BVHtmlControl::initWithBrowserAndClauses(BVWebView* browser, const Clauses& clauses)
{
    initWithBrowser(browser);
    addClausesSkippingPresent(clauses);
    return this;
}

// The last step of the path describes the element itself and the ones before it its parents:
// [["id=list"],["index=2"]] gives the parent clauses [["id=list"]] and the own clause "index=2".
BVHtmlControl* BVHtmlControl::initWithBrowserAndClausePath(BVWebView* browser, const ClausePath& path)
{
    // An empty path has no last step to read, so it must be caught before back().
    if (path.empty())
        return initWithBrowser(browser);
    initWithBrowserAndClauses(browser, path.back());
    m_parentClauses.assign(path.begin(), path.end() - 1);
    return this;
}

BVHtmlControl* BVHtmlControl::initWithBrowserAndParentClauses(BVWebView* browser, const ClausePath& parentClauses)
{
    initWithBrowser(browser);
    m_parentClauses = parentClauses;
    return this;
}

BVHtmlControl* BVHtmlControl::initWithSearchParent(BVHtmlControl* parent)
{
    // The path is copied, so clauses added to the parent later do not reach this element. A null
    // parent gives an element without a browser, whose scripts yield nil.
    return parent ? initWithBrowserAndParentClauses(parent->ownerBrowser(), parent->fullClausePath()) : initWithBrowser(nullptr);
}

void BVHtmlControl::addClausesSkippingPresent(const Clauses& clauses)
{
    for (const std::string& clause : clauses) {
        // Compares the exact text: with "tagname=a" present, a second "tagname=a" is skipped, but
        // "tagName=a" is added.
        if (std::find(m_clauses.begin(), m_clauses.end(), clause) == m_clauses.end())
            addClause(clause);
    }
}

bool BVHtmlControl::canWrapTagName(Class*, NSString*)
{
    return true;
}

void BVHtmlControl::setOwnerBrowser(BVWebView* browser)
{
    m_ownerBrowser = Ref<BVWebView>(browser);
}

// The own clauses form the last step even when they are empty, so the path has at least one step.
BVHtmlControl::ClausePath BVHtmlControl::fullClausePath() const
{
    ClausePath path = m_parentClauses;
    path.push_back(m_clauses);
    return path;
}

Ref<BVHtmlQueryStart> BVHtmlControl::find()
{
    // The new query start searches below this element, using its clause path as it is now.
    auto start = make<BVHtmlQueryStart>();
    start->initWithSearchParent(this);
    return start;
}

Ref<BVHtmlPartialQuery> BVHtmlControl::qName()
{
    auto query = make<BVHtmlPartialQuery>();
    query->initWithControl(this, "name");
    return query;
}

BVHtmlControl* BVHtmlControl::addClause(std::string clause)
{
    m_clauses.push_back(std::move(clause));
    // A reference kept from before would still search without the new clause. Code that changes
    // m_clauses must clear it as well.
    m_reference.clear();
    return this;
}

BVHtmlControl* BVHtmlControl::attributeIsEqualTo(std::string_view attribute, std::string_view value)
{
    // The value goes in raw; quotes and backslashes are escaped when the whole path is written
    // into a script.
    return addClause(std::string(attribute) + "=" + std::string(value));
}

BVHtmlControl* BVHtmlControl::attributeContains(std::string_view attribute, std::string_view value)
{
    // The "=~" operator marks a partial match, as in "class=~btn".
    return addClause(std::string(attribute) + "=~" + std::string(value));
}

BVHtmlControl* BVHtmlControl::idIsEqualTo(std::string_view value)
{
    return addClause("id=" + std::string(value));
}

BVHtmlControl* BVHtmlControl::nameIsEqualTo(std::string_view value)
{
    return addClause("name=" + std::string(value));
}

BVHtmlControl* BVHtmlControl::tagNameIsEqualTo(std::string_view tagName)
{
    return addClause("tagName=" + std::string(tagName));
}

BVHtmlControl* BVHtmlControl::elementAtIndex(long index)
{
    return addClause("index=" + std::to_string(index));
}

// Two layers of escaping, in this order: JSON first, then the script string around it. For the
// clause "id=it's" the page sees [["id=it\'s"]] between single quotes, and its script parser gives
// the JSON back unchanged.
std::string BVHtmlControl::buildReference() const
{
    // Parent clauses alone do not name an element, so without own clauses there is no reference.
    if (m_clauses.empty())
        return {};
    return "_bvLib.findElementByJSON('" + scriptStringLiteral(bvWriteJSON(fullClausePath())) + "')";
}

void BVHtmlControl::ensureReference()
{
    if (m_reference.empty())
        m_reference = buildReference();
}

// Builds even when a reference is present, where ensureReference would keep it.
void BVHtmlControl::rebuildReference()
{
    m_reference = buildReference();
}

long BVHtmlControl::matchCount()
{
    if (m_clauses.empty())
        return 0;
    // Asks for all matches rather than going through m_reference, which stands for one element.
    // The length arrives as text, "3" giving 3, and no result counts as 0.
    Ref<NSObject> count = run("_bvLib.allElementsByJSON('" + scriptStringLiteral(bvWriteJSON(fullClausePath())) + "').length");
    auto* text = objc_cast<NSString>(count.get());
    return text ? text->integerValue() : 0;
}

BVHtmlControl* BVHtmlControl::waitForExistsUntil(double seconds)
{
    // A zero, negative or NaN limit does not wait at all.
    if (!(seconds > 0) || matchCount() > 0)
        return this;
    double counted = 0;
    do {
        NSThread::sleepForTimeInterval(kPollInterval);
        counted += kPollInterval;
    } while (matchCount() == 0 && counted < seconds);
    // Returns this whether or not a match appeared; a caller that needs to know must ask
    // matchCount().
    return this;
}

BVHtmlControl* BVHtmlControl::waitForExists()
{
    return waitForExistsUntil(kExistsTimeout);
}

CGRect BVHtmlControl::getRectangle()
{
    ensureReference();
    return m_ownerBrowser ? m_ownerBrowser->getRectangleForReference(NSString::create(m_reference).get()) : CGRectZero;
}

void BVHtmlControl::tap()
{
    ensureReference();
    // The reference goes in as an expression, so the page finds the element and taps it within one
    // evaluation.
    run("_bvLib.tap(" + m_reference + ")");
}

bool BVHtmlControl::scrollIntoView()
{
    ensureReference();
    // False means either that there was no need to scroll or that there is no browser.
    return m_ownerBrowser && m_ownerBrowser->scrollReferenceToVisible(NSString::create(m_reference).get());
}

long BVHtmlControl::childElementCount()
{
    return getIntegerProperty("childElementCount");
}

// Accepts a number or the exact text "true". Callers put "!!" in front of objects, because any
// other text, even "1", counts as false here.
bool BVHtmlControl::isTrue(const std::string& script)
{
    Ref<NSObject> result = run(script);
    if (auto* number = objc_cast<NSNumber>(result.get()))
        return number->boolValue();
    return textOf(result.get()) == "true";
}

// Asks the page for the clause path of the element the expression stands for and builds a new
// control from it. The control can then be searched for by its own clauses, without the expression
// that led to it.
Ref<BVHtmlControl> BVHtmlControl::relativeAt(const std::string& expression)
{
    if (!m_ownerBrowser)
        return nullptr;
    std::optional<nlohmann::json> path = m_ownerBrowser->elementClausePathForReference(NSString::create(expression).get());
    if (!path)
        return nullptr;
    ClausePath clausePath;
    for (const nlohmann::json& step : *path) {
        // One malformed step or clause rejects the whole path, because a path with a part left out
        // could match a different element.
        if (!step.is_array())
            return nullptr;
        Clauses clauses;
        for (const nlohmann::json& clause : step) {
            if (!clause.is_string())
                return nullptr;
            clauses.push_back(clause.get<std::string>());
        }
        clausePath.push_back(std::move(clauses));
    }
    auto relative = make<BVHtmlControl>();
    relative->initWithBrowserAndClausePath(m_ownerBrowser.get(), clausePath);
    return relative;
}

Ref<BVHtmlControl> BVHtmlControl::relativeByJavascript(std::string_view member)
{
    ensureReference();
    if (m_reference.empty())
        return nullptr;
    std::string expression = m_reference + "." + std::string(member);
    // Tests that the relative exists before asking for its path. For children[9] of a shorter list
    // the page answers "false" and the result is nil. Member access binds tighter than "!!", so
    // the test covers the whole expression.
    if (!isTrue("!!" + expression))
        return nullptr;
    return relativeAt(expression);
}

Ref<BVHtmlControl> BVHtmlControl::childAtIndex(long index)
{
    return relativeByJavascript("children[" + std::to_string(index) + "]");
}

Ref<BVHtmlControl> BVHtmlControl::firstElementChild()
{
    return relativeByJavascript("firstElementChild");
}

Ref<BVHtmlControl> BVHtmlControl::lastElementChild()
{
    return relativeByJavascript("lastElementChild");
}

Ref<BVHtmlControl> BVHtmlControl::nextElementSibling()
{
    return relativeByJavascript("nextElementSibling");
}

Ref<BVHtmlControl> BVHtmlControl::previousElementSibling()
{
    return relativeByJavascript("previousElementSibling");
}

Ref<BVHtmlControl> BVHtmlControl::parentNode()
{
    ensureReference();
    if (m_reference.empty())
        return nullptr;
    std::string expression = m_reference + ".parentNode";
    // Node type 1 is an element. The parent of the html element is the document, of type 9, so the
    // walk upwards ends there with nil.
    if (!isTrue("!!" + expression + " && " + expression + ".nodeType == 1"))
        return nullptr;
    return relativeAt(expression);
}

// Takes a number or text, as a browser may answer with either. No result reads as false, so false
// alone does not prove that the property was read.
bool BVHtmlControl::getBoolProperty(std::string_view property)
{
    Ref<NSObject> result = runOnReference(std::string(property));
    if (auto* number = objc_cast<NSNumber>(result.get()))
        return number->boolValue();
    auto* text = objc_cast<NSString>(result.get());
    return text && text->boolValue();
}

void BVHtmlControl::setBoolProperty(std::string_view property, bool value)
{
    // The property name is written into the script unescaped, here and in the other accessors, so
    // it must be a valid script member name.
    runOnReference(std::string(property) + "=" + (value ? "true" : "false"));
}

double BVHtmlControl::getDoubleProperty(std::string_view property)
{
    Ref<NSObject> result = runOnReference(std::string(property));
    if (auto* number = objc_cast<NSNumber>(result.get()))
        return number->doubleValue();
    auto* text = objc_cast<NSString>(result.get());
    return text ? text->doubleValue() : 0;
}

void BVHtmlControl::setDoubleProperty(std::string_view property, double value)
{
    // The format writes six decimals, so 0.1234567 reaches the page as 0.123457.
    runOnReference(objc::format("%@=%f", std::string(property), value));
}

long BVHtmlControl::getIntegerProperty(std::string_view property)
{
    Ref<NSObject> result = runOnReference(std::string(property));
    if (auto* number = objc_cast<NSNumber>(result.get()))
        return number->integerValue();
    auto* text = objc_cast<NSString>(result.get());
    return text ? text->integerValue() : 0;
}

void BVHtmlControl::setIntegerProperty(std::string_view property, long value)
{
    runOnReference(std::string(property) + "=" + std::to_string(value));
}

std::string BVHtmlControl::getStringProperty(std::string_view property)
{
    return textOf(runOnReference(std::string(property)).get());
}

void BVHtmlControl::setStringProperty(std::string_view property, const std::optional<std::string>& value)
{
    // No value assigns the script's null, while an empty string assigns ''; the text "null" would
    // be an ordinary string.
    if (!value)
        return setPropertyToNull(property);
    runOnReference(std::string(property) + "='" + scriptStringLiteral(*value) + "'");
}

void BVHtmlControl::setPropertyToNull(std::string_view property)
{
    runOnReference(std::string(property) + "=null");
}

std::string BVHtmlControl::getAttribute(std::string_view attribute)
{
    // Reads the attribute of the markup, where getStringProperty reads the live property. For the
    // value of an edited input field the two differ.
    return textOf(runOnReference("getAttribute('" + scriptStringLiteral(attribute) + "')").get());
}

void BVHtmlControl::setAttribute(std::string_view attribute, std::string_view value)
{
    runOnReference("setAttribute('" + scriptStringLiteral(attribute) + "', '" + scriptStringLiteral(value) + "')");
}

std::optional<nlohmann::json> BVHtmlControl::style()
{
    ensureReference();
    nlohmann::json parsed;
    // The style comes back as JSON text; no answer, or JSON that is not an object, gives nothing.
    if (!bvParseJSON(textOf(run("JSON.stringify(" + m_reference + ".style)").get()), parsed) || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// The property must have its script name, such as backgroundColor, since a hyphen would be read as
// a minus sign.
std::optional<std::string> BVHtmlControl::styleForCSSProperty(std::string_view property)
{
    ensureReference();
    std::string text = textOf(
        run("try { " + m_reference + ".style." + std::string(property) + ".toString() } catch (err) { 'ERROR: ' + err.toString() }").get());
    if (text.starts_with("ERROR:")) {
        NSLog("%@", text);
        return std::nullopt;
    }
    return text;
}

bool BVHtmlControl::addListenerToEventWithConditionAndHandle(Listener listener, std::string_view event, const std::optional<std::string>& condition,
    const std::string& handle)
{
    ensureReference();
    // The call stays open, without its closing bracket, so that the condition can follow as an
    // optional last argument.
    std::string script = "_bvLib.addEventListener(" + m_reference + ", '" + scriptStringLiteral(event) + "', '" + scriptStringLiteral(handle) + "'";
    if (condition)
        script += ", '" + scriptStringLiteral(*condition) + "'";
    if (!isTrue(script + ")"))
        return false;
    // Registered only after the page has accepted the listener, so a refusal leaves no block
    // behind in the class-wide table.
    BVWebView::setJavascriptEventListener(handle, std::move(listener));
    return true;
}

bool BVHtmlControl::addListenerToEventWithHandle(Listener listener, std::string_view event, const std::string& handle)
{
    return addListenerToEventWithConditionAndHandle(std::move(listener), event, std::nullopt, handle);
}

std::string BVHtmlControl::addListenerToEventWithCondition(Listener listener, std::string_view event, const std::optional<std::string>& condition)
{
    // The table is shared by all web views, so the handle must be unique across them. The caller
    // needs it to remove the listener; an empty one reports failure.
    std::string handle = NSProcessInfo::processInfo()->globallyUniqueString();
    return addListenerToEventWithConditionAndHandle(std::move(listener), event, condition, handle) ? handle : std::string();
}

std::string BVHtmlControl::addListenerToEvent(Listener listener, std::string_view event)
{
    return addListenerToEventWithCondition(std::move(listener), event, std::nullopt);
}

std::string BVHtmlControl::attachDelegateToEvent(NSObject* delegate, std::string_view event)
{
    // The block holds the delegate and this element for as long as it is registered, so both stay
    // alive until removeEventListener drops it.
    Ref<NSObject> keptDelegate(delegate);
    Ref<NSString> name = NSString::create(std::string(event));
    Ref<BVHtmlControl> element(this);
    return addListenerToEvent(
        [keptDelegate, name, element] {
            // Asked when the event fires, so a delegate without the method is passed over instead
            // of being sent a message it cannot take.
            if (keptDelegate && keptDelegate->respondsToSelector("event:triggeredOnElement:"_sel))
                msgSend(keptDelegate.get(), "event:triggeredOnElement:"_sel, static_cast<NSObject*>(name.get()), static_cast<NSObject*>(element.get()));
        },
        event);
}

void BVHtmlControl::removeEventListener(const std::string& handle)
{
    // An empty handle, as a failed add returns, and one already removed end here without a script
    // being run.
    if (handle.empty() || !BVWebView::javascriptEventListener(handle))
        return;
    // The page stops calling before the block is dropped. The handle alone identifies the
    // listener, so no reference is needed.
    run("_bvLib.removeEventListener('" + scriptStringLiteral(handle) + "')");
    BVWebView::removeJavascriptEventListener(handle);
}

void BVHtmlControl::dispatchEventWithName(std::string_view event)
{
    ensureReference();
    // The event name comes before the element here, the other way round from addEventListener.
    run("_bvLib.invokeBasicEvent('" + scriptStringLiteral(event) + "', " + m_reference + ")");
}

Ref<NSObject> BVHtmlControl::runOnReference(const std::string& script)
{
    ensureReference();
    if (!m_ownerBrowser)
        return nullptr;
    return m_ownerBrowser->runScriptOnReference(NSString::create(script).get(), NSString::create(m_reference).get());
}

Ref<NSObject> BVHtmlControl::run(const std::string& script)
{
    // Without a browser the result is nil, which the getters turn into 0, false or an empty
    // string.
    return m_ownerBrowser ? m_ownerBrowser->runScript(NSString::create(script).get()) : nullptr;
}

// Only strings count; a number or nil gives empty text.
std::string BVHtmlControl::textOf(NSObject* result)
{
    auto* text = objc_cast<NSString>(result);
    return text ? text->UTF8String() : std::string();
}

// Escapes text for use between single quotes and leaves adding the quotes to the caller: it's
// becomes it\'s. Double quotes pass unchanged because they do not end such a string.
std::string BVHtmlControl::scriptStringLiteral(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case '\\':
            // Without this a backslash in the text would join with the next character into an
            // escape, or swallow the closing quote.
            out += "\\\\";
            continue;
        case '\'':
            out += "\\'";
            continue;
        case '\n':
            // A raw line break inside a quoted script string is a syntax error, so it goes in as
            // an escape.
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        default:
            break;
        }
        // U+2028 and U+2029 end a line inside a script string too (E2 80 A8/A9).
        if (static_cast<unsigned char>(c) == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80
            && (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Skips the second and third byte of the character; the loop's own step moves past the
            // one it stands on.
            i += 2;
            continue;
        }
        // Bytes of other multi-byte characters are copied one by one, which leaves the UTF-8
        // intact.
        out += c;
    }
    return out;
}

// Ignores case because the DOM reports tag names of HTML documents in capitals, so "A" must match
// "a". Lengths are compared too: "a" does not match "abbr".
bool BVHtmlControl::isTag(NSString* tagName, std::string_view tag)
{
    if (!tagName)
        return false;
    const std::string& text = tagName->UTF8String();
    return std::equal(text.begin(), text.end(), tag.begin(), tag.end(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

void BVHtmlControl::describe(objc::ClassBuilder<BVHtmlControl>& builder)
{
    builder.classMethod<&BVHtmlControl::canWrapTagName>("canWrapTagName:");
}
