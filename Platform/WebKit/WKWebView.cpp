/*
 * Drives one engine page and tells the navigation delegate how its loads go. A load call passes
 * down to the engine and returns a navigation object, which is kept in m_navigation for the
 * engine's callbacks to send along; it is dropped when the load finishes or the web process ends.
 * Before a navigation, the delegate may be asked for a decision, which returns through a handler
 * object. Scripts are evaluated asynchronously and their values become Foundation objects. Without
 * an engine, load calls return null, and drawing, touches and stopping do nothing.
 */
#include "WKWebView.h"

#include "ClassBuilder.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "NSNull.h"
#include "NSValue.h"
#include "ProtocolSend.h"
#include "UIGraphics.h"
#include "WKDecisionHandler.h"
#include "WKNavigationAction.h"
#include "WKNavigationDelegate.h"
#include "WebEngineView.h"

#include <nlohmann/json.hpp>

OBJC_IMPLEMENT_CLASS(WKWebView)
OBJC_IMPLEMENT_PROTOCOL("WKNavigationDelegate")

namespace {

// Converts recursively: {"a": [1, null]} becomes a dictionary whose "a" is an array of the number
// 1 and NSNull. JSON null has to be an object, since Foundation containers cannot hold a null
// pointer.
Ref<NSObject> objectFromJSON(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return Ref<NSObject>(NSNull::null());
    case nlohmann::json::value_t::boolean:
        return NSNumber::numberWithBool(value.get<bool>());
    // The three number kinds all go through double, so 3 and 3.0 give equal numbers.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return NSNumber::numberWithDouble(value.get<double>());
    case nlohmann::json::value_t::string:
        return NSString::create(value.get<std::string>());
    case nlohmann::json::value_t::array: {
        auto array = NSMutableArray::array();
        for (const auto& item : value)
            array->addObject(objectFromJSON(item));
        return array;
    }
    case nlohmann::json::value_t::object: {
        auto dictionary = NSMutableDictionary::dictionary();
        for (const auto& [key, item] : value.items())
            dictionary->setObject(objectFromJSON(item), key);
        return dictionary;
    }
    // Takes the binary and discarded types; parsed JSON text does not produce the first, and
    // objectFromValue replaces the second before it calls.
    default:
        return nullptr;
    }
}

// Simple kinds are built straight from their fields, and the rest go through the engine's JSON.
// Undefined gives a null pointer while JavaScript null gives NSNull, so a caller can tell them
// apart.
Ref<NSObject> objectFromValue(const WebScriptValue& value)
{
    switch (value.kind) {
    case WebScriptValue::Kind::Undefined:
    case WebScriptValue::Kind::Exception:
        return nullptr;
    case WebScriptValue::Kind::String:
        return NSString::create(value.text);
    case WebScriptValue::Kind::Number:
        return NSNumber::numberWithDouble(value.number);
    case WebScriptValue::Kind::Boolean:
        return NSNumber::numberWithBool(value.boolean);
    default:
        // The engine's JSON of the value; a cycle or a function reads as null.
        nlohmann::json parsed = nlohmann::json::parse(value.json, nullptr, false);
        // The parse call is told not to throw, so unreadable text comes back as a discarded value.
        // It is swapped for a JSON null, and the result is NSNull instead of a null pointer.
        return objectFromJSON(parsed.is_discarded() ? nlohmann::json() : parsed);
    }
}

// Keeps numbers outside the shared range out of the enum: 3 gives WKNavigationTypeReload, while 5
// gives WKNavigationTypeOther, which is -1 here.
WKNavigationType navigationTypeOf(int engineType)
{
    return engineType >= 0 && engineType <= 4 ? static_cast<WKNavigationType>(engineType) : WKNavigationTypeOther;
}

}

WKWebView::WKWebView(CGRect frame)
    : UIView(frame)
{
    attachEngine();
}

WKWebView::~WKWebView() = default;

void WKWebView::attachEngine()
{
    // m_engine stays null when no engine can be made, so the methods below test it before use.
    m_engine = WebEngineView::create(frame().size);
    if (!m_engine)
        return;
    m_engine->onLoad = [this](WebEngineView::LoadEvent event) {
        // The delegate may drop the last outside reference to the view during a message; this
        // keeps the view alive until the callback ends.
        KeepAlive keep(this);
        switch (event) {
        case WebEngineView::LoadEvent::Started:
            m_loading = true;
            m_failed = false;
            // A load that the page began by itself, such as a followed link, has no object from a
            // load call, so one is made here. Otherwise the object already returned to the caller
            // is used.
            if (!m_navigation)
                m_navigation = make<WKNavigation>();
            objc::send<&WKNavigationDelegate::webViewDidStartProvisionalNavigation>(m_navigationDelegate, this, m_navigation);
            break;
        case WebEngineView::LoadEvent::Committed:
            objc::send<&WKNavigationDelegate::webViewDidCommitNavigation>(m_navigationDelegate, this, m_navigation);
            break;
        case WebEngineView::LoadEvent::Finished:
            m_loading = false;
            // A failed navigation has told its delegate already.
            if (!m_failed)
                objc::send<&WKNavigationDelegate::webViewDidFinishNavigation>(m_navigationDelegate, this, m_navigation);
            m_navigation = nullptr;
            break;
        }
    };
    m_engine->onLoadFailed = [this](const std::string& url, int code, const std::string& message, bool committed) {
        KeepAlive keep(this);
        m_loading = false;
        // Keeps a later Finished event from being reported as a success. The navigation object is
        // left in place here; that event drops it.
        m_failed = true;
        Ref<NSError> error = NSError::errorWithDescription(WKErrorDomain, code, message.empty() ? "The page could not be loaded: " + url : message);
        // The engine's committed flag picks the message: a failure before the commit is
        // provisional, one after it is not.
        if (committed)
            objc::send<&WKNavigationDelegate::webViewDidFailNavigation>(m_navigationDelegate, this, m_navigation, error);
        else
            objc::send<&WKNavigationDelegate::webViewDidFailProvisionalNavigation>(m_navigationDelegate, this, m_navigation, error);
    };
    m_engine->onProcessTerminated = [this] {
        KeepAlive keep(this);
        m_loading = false;
        // The state is cleared before the message goes out, so a reload started by the delegate
        // inside it keeps its new navigation object.
        m_navigation = nullptr;
        objc::send<&WKNavigationDelegate::webViewWebContentProcessDidTerminate>(m_navigationDelegate, this);
    };
    m_engine->onNavigation = [this](const WebEngineView::Navigation& navigation, WebEngineView::PolicyDecision decide) {
        KeepAlive keep(this);
        constexpr auto decidePolicy = &WKNavigationDelegate::webViewDecidePolicyForNavigationAction;
        // Locked once, so the delegate that is tested is the same one that is asked, and it stays
        // alive through the call.
        Ref<NSObject> delegate = m_navigationDelegate.lock();
        // A delegate that cannot answer the question does not hold up the navigation; it is
        // allowed at once.
        if (!objc::respondsTo<decidePolicy>(delegate))
            return decide(true);
        Ref<NSURL> url = NSURL::URLWithString(navigation.url);
        if (!url)
            url = make<NSURL>(navigation.url);
        auto action = make<WKNavigationAction>(NSURLRequest::requestWithURL(url), navigationTypeOf(navigation.navigationType));
        // The handler owns the engine's decision function, so the answer may come after this
        // callback has returned. Only Allow is passed on as true.
        auto handler = make<WKDecisionHandler>([decide](WKNavigationActionPolicy policy) { decide(policy == WKNavigationActionPolicyAllow); });
        objc::send<decidePolicy>(delegate, this, action, handler);
    };
}

// Makes the object that a load call returns, replacing the one held for an earlier navigation.
Ref<WKNavigation> WKWebView::startNavigation()
{
    m_navigation = make<WKNavigation>();
    return m_navigation;
}

void WKWebView::setNavigationDelegate(NSObject* delegate)
{
    msgSend(this, "setNavigationDelegate:"_sel, delegate);
}

// Body of the `setNavigationDelegate:` message; the public setter reaches it through the runtime,
// so a method put in its place at run time is honoured.
void WKWebView::setNavigationDelegateImpl(NSObject* delegate)
{
    m_navigationDelegate = delegate;
}

Ref<WKNavigation> WKWebView::loadRequest(NSURLRequest* request)
{
    // Null tells the caller that nothing was started; no failure message is sent to the delegate
    // from here.
    if (!m_engine || !request || !request->URL())
        return nullptr;
    m_engine->loadURL(request->URL()->absoluteString());
    return startNavigation();
}

Ref<WKNavigation> WKWebView::loadHTMLString(NSString* html, NSURL* baseURL)
{
    if (!m_engine)
        return nullptr;
    // Null HTML is loaded as an empty string, and a null base URL is passed as an empty address.
    m_engine->loadHTML(html ? html->UTF8String() : std::string(), baseURL ? baseURL->absoluteString() : std::string());
    return startNavigation();
}

Ref<WKNavigation> WKWebView::goBack()
{
    // False also when there is no engine, so m_engine can be used below without a test of its own.
    if (!canGoBack())
        return nullptr;
    m_engine->goBack();
    return startNavigation();
}

Ref<WKNavigation> WKWebView::goForward()
{
    if (!canGoForward())
        return nullptr;
    m_engine->goForward();
    return startNavigation();
}

Ref<WKNavigation> WKWebView::reload()
{
    if (!m_engine)
        return nullptr;
    m_engine->reload();
    return startNavigation();
}

void WKWebView::stopLoading()
{
    if (m_engine)
        m_engine->stopLoading();
}

void WKWebView::terminateWebContentProcess()
{
    // The loading state is not touched here; onProcessTerminated clears it when the engine reports
    // the end.
    if (m_engine)
        m_engine->terminateWebProcess();
}

bool WKWebView::canGoBack() const
{
    return m_engine && m_engine->canGoBack();
}

bool WKWebView::canGoForward() const
{
    return m_engine && m_engine->canGoForward();
}

Ref<NSURL> WKWebView::URL() const
{
    if (!m_engine)
        return nullptr;
    std::string uri = m_engine->uri();
    // An empty engine address gives null and is not handed to the URL parser.
    return uri.empty() ? nullptr : NSURL::URLWithString(uri);
}

void WKWebView::evaluateJavaScript(NSString* script, CompletionHandler completionHandler)
{
    if (!m_engine || !script) {
        if (completionHandler) {
            // With both the engine and the script missing, the missing engine is the error
            // reported.
            Ref<NSError> error = m_engine ? NSError::errorWithDescription(WKErrorDomain, WKErrorUnknown, "No script to evaluate.")
                                          : NSError::errorWithDescription(WKErrorDomain, WKErrorEngineUnavailable, "No web engine: there is no display.");
            // Queued so that the handler does not run inside the caller's own call.
            dispatch_async(dispatch_get_main_queue(), [completionHandler, error] { completionHandler(nullptr, error); });
        }
        return;
    }
    // Captures the handler but not the view, so a pending script does not keep the web view alive.
    m_engine->evaluate(script->UTF8String(), [completionHandler](const WebScriptValue& value) {
        if (!completionHandler)
            return;
        // The error argument alone marks a failure: a script that yields undefined calls the
        // handler with null for both value and error.
        if (value.kind == WebScriptValue::Kind::Exception)
            completionHandler(nullptr, NSError::errorWithDescription(WKErrorDomain, WKErrorJavaScriptExceptionOccurred, value.text));
        else
            completionHandler(objectFromValue(value), nullptr);
    });
}

void WKWebView::layoutSubviews()
{
    // Layout can run without a size change; the comparison spares the page a needless resize.
    if (m_engine && m_engine->size() != bounds().size)
        m_engine->setSize(bounds().size);
}

// The view paints the page itself, into the context that is current during drawing.
void WKWebView::drawRect(CGRect)
{
    if (m_engine)
        m_engine->draw(UIGraphicsGetCurrentContext());
}

void WKWebView::touchesEndedImpl(NSArray* touches, UIEvent*)
{
    if (m_engine)
        m_engine->clickAtTouch(touches, this);
}

void WKWebView::describe(objc::ClassBuilder<WKWebView>& b)
{
    // The setter is the Impl method; setNavigationDelegate sends this property's selector and
    // would recurse without end if bound here.
    b.property<&WKWebView::navigationDelegate, &WKWebView::setNavigationDelegateImpl>("navigationDelegate", { .weak = true });
    b.property<&WKWebView::isLoading>("loading", { .getter = "isLoading" });
    b.property<&WKWebView::canGoBack>("canGoBack");
    b.property<&WKWebView::canGoForward>("canGoForward");
    b.property<&WKWebView::URL>("URL");
    b.method<&WKWebView::loadRequest>("loadRequest:");
    b.method<&WKWebView::loadHTMLString>("loadHTMLString:baseURL:");
    b.method<&WKWebView::goBack>("goBack");
    b.method<&WKWebView::goForward>("goForward");
    b.method<&WKWebView::reload>("reload");
    b.method<&WKWebView::stopLoading>("stopLoading");
}
