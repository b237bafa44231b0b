#pragma once

#include "BVWebView.h"
#include "CGGeometry.h"
#include "NSString.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BVHtmlAnchor;
class BVHtmlAudio;
class BVHtmlButton;
class BVHtmlDiv;
class BVHtmlForm;
class BVHtmlFrame;
class BVHtmlIFrame;
class BVHtmlImage;
class BVHtmlInput;
class BVHtmlInputSearch;
class BVHtmlInputText;
class BVHtmlOption;
class BVHtmlPartialQuery;
class BVHtmlQueryStart;
class BVHtmlSelect;
class BVHtmlTable;

// An element of the page in a UIWebView, described by a clause path that the
// page's _bvLib resolves each time a script runs: it holds no DOM object, so
// it stays valid across page loads. Scripts go through the owner's runScript,
// so any thread may use it; the waits sleep the calling thread.
class BVHtmlControl : public NSObject {
    OBJC_CLASS(BVHtmlControl, NSObject)
public:
    using Clauses = std::vector<std::string>;
    using ClausePath = std::vector<Clauses>;
    using Listener = std::function<void()>;

    static constexpr double kPollInterval = 0.1;
    // waitForExists is bounded like a command's query.
    static constexpr double kExistsTimeout = 6.0;

    BVHtmlControl() = default;
    ~BVHtmlControl() override;

    // Every other initialiser starts here, so an element class's initial
    // clause always comes first.
    virtual BVHtmlControl* init();
    BVHtmlControl* initWithBrowser(BVWebView* browser);
    // The clauses after the initial ones, skipping any already present.
    BVHtmlControl* initWithBrowserAndClauses(BVWebView* browser, const Clauses& clauses);
    // Own clauses from the path's last step; the steps before it are the parents.
    BVHtmlControl* initWithBrowserAndClausePath(BVWebView* browser, const ClausePath& path);
    BVHtmlControl* initWithBrowserAndParentClauses(BVWebView* browser, const ClausePath& parentClauses);
    BVHtmlControl* initWithSearchParent(BVHtmlControl* parent);

    // Yes for every tag; each element class claims only its own.
    static bool canWrapTagName(Class* receiver, NSString* tagName);

    BVWebView* ownerBrowser() const { return m_ownerBrowser.get(); }
    // Empty while not built.
    const std::string& reference() const { return m_reference; }
    void setReference(std::string reference) { m_reference = std::move(reference); }
    const ClausePath& parentClauses() const { return m_parentClauses; }
    Clauses clauses() const { return m_clauses; }
    ClausePath fullClausePath() const;
    Ref<BVHtmlQueryStart> find();
    Ref<BVHtmlPartialQuery> qName();

    BVHtmlControl* addClause(std::string clause);
    BVHtmlControl* attributeIsEqualTo(std::string_view attribute, std::string_view value);
    BVHtmlControl* attributeContains(std::string_view attribute, std::string_view value);
    BVHtmlControl* idIsEqualTo(std::string_view value);
    BVHtmlControl* nameIsEqualTo(std::string_view value);
    BVHtmlControl* tagNameIsEqualTo(std::string_view tagName);
    BVHtmlControl* elementAtIndex(long index);
    BVHtmlControl* where() { return this; }

    // Empty when the element has no own clause.
    std::string buildReference() const;
    void ensureReference();
    void rebuildReference();
    // 0 without own clauses, and then no script runs.
    long matchCount();
    // Polls every 0.1 s until something matches or `seconds` are counted;
    // the caller reads matchCount for the outcome.
    BVHtmlControl* waitForExistsUntil(double seconds);
    BVHtmlControl* waitForExists();

    CGRect getRectangle();
    void tap();
    bool scrollIntoView();
    long childElementCount();

    // A plain element for the reference's member `member`; null when the
    // page has no element there.
    Ref<BVHtmlControl> relativeByJavascript(std::string_view member);
    Ref<BVHtmlControl> childAtIndex(long index);
    Ref<BVHtmlControl> firstElementChild();
    Ref<BVHtmlControl> lastElementChild();
    Ref<BVHtmlControl> nextElementSibling();
    Ref<BVHtmlControl> previousElementSibling();
    // Only an element parent counts, never the document.
    Ref<BVHtmlControl> parentNode();

    bool getBoolProperty(std::string_view property);
    void setBoolProperty(std::string_view property, bool value);
    double getDoubleProperty(std::string_view property);
    void setDoubleProperty(std::string_view property, double value);
    long getIntegerProperty(std::string_view property);
    void setIntegerProperty(std::string_view property, long value);
    std::string getStringProperty(std::string_view property);
    // No value writes null.
    void setStringProperty(std::string_view property, const std::optional<std::string>& value);
    void setPropertyToNull(std::string_view property);
    std::string getAttribute(std::string_view attribute);
    void setAttribute(std::string_view attribute, std::string_view value);
    // The element's style as a JSON object; none when it does not parse.
    std::optional<nlohmann::json> style();
    // `property` is the DOM name (backgroundColor); a failing read is logged.
    std::optional<std::string> styleForCSSProperty(std::string_view property);

    std::string innerText() { return getStringProperty("innerText"); }
    void setInnerText(const std::string& text) { setStringProperty("innerText", text); }
    std::string textContent() { return getStringProperty("textContent"); }
    void setTextContent(const std::string& text) { setStringProperty("textContent", text); }
    long tabIndex() { return getIntegerProperty("tabIndex"); }
    void setTabIndex(long index) { setIntegerProperty("tabIndex", index); }
    std::string name() { return getStringProperty("name"); }
    std::string tagName() { return getStringProperty("tagName"); }

    // The listener runs on the main thread each time the event fires on the
    // element (and the condition, an expression over `event` and `element`,
    // holds), until removeEventListener. Refused by the page: false, and
    // nothing is kept.
    bool addListenerToEventWithConditionAndHandle(Listener listener, std::string_view event, const std::optional<std::string>& condition,
        const std::string& handle);
    bool addListenerToEventWithHandle(Listener listener, std::string_view event, const std::string& handle);
    // A fresh handle, or empty when refused.
    std::string addListenerToEventWithCondition(Listener listener, std::string_view event, const std::optional<std::string>& condition);
    std::string addListenerToEvent(Listener listener, std::string_view event);
    // Sends event:triggeredOnElement: to `delegate`, which stays alive until
    // the listener is removed.
    std::string attachDelegateToEvent(NSObject* delegate, std::string_view event);
    void removeEventListener(const std::string& handle);
    void dispatchEventWithName(std::string_view event);

    Ref<BVHtmlAnchor> asAnchor();
    Ref<BVHtmlAudio> asAudio();
    Ref<BVHtmlButton> asButton();
    Ref<BVHtmlDiv> asDiv();
    Ref<BVHtmlImage> asImage();
    Ref<BVHtmlInput> asInput();
    Ref<BVHtmlInputSearch> asInputSearch();
    Ref<BVHtmlInputText> asInputText();
    Ref<BVHtmlOption> asOption();
    Ref<BVHtmlSelect> asSelect();
    Ref<BVHtmlForm> asForm();
    Ref<BVHtmlFrame> asFrame();
    Ref<BVHtmlTable> asTable();
    Ref<BVHtmlIFrame> asIFrame();

    // `text` as the body of a single-quoted script string: backslash, quote
    // and the line terminators escaped, so the page gets exactly `text`.
    static std::string scriptStringLiteral(std::string_view text);
    // Whether `tagName` is `tag`, without regard to case.
    static bool isTag(NSString* tagName, std::string_view tag);

    static void describe(objc::ClassBuilder<BVHtmlControl>& builder);

protected:
    // An element of class `Element` over this one's owner and full clause path.
    template<typename Element>
    Ref<Element> retyped()
    {
        auto element = make<Element>();
        element->initWithBrowserAndClausePath(ownerBrowser(), fullClausePath());
        return element;
    }
    // Runs `script` on the reference ("<reference>.<script>").
    Ref<NSObject> runOnReference(const std::string& script);
    Ref<NSObject> run(const std::string& script);
    static std::string textOf(NSObject* result);
    void setOwnerBrowser(BVWebView* browser);
    void setParentClauses(ClausePath parentClauses) { m_parentClauses = std::move(parentClauses); }

private:
    void addClausesSkippingPresent(const Clauses& clauses);
    bool isTrue(const std::string& script);
    Ref<BVHtmlControl> relativeAt(const std::string& expression);

    Ref<BVWebView> m_ownerBrowser;
    std::string m_reference;
    ClausePath m_parentClauses;
    Clauses m_clauses;
};
