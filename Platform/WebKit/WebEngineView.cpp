/*
 * Hosts a WebKitGTK page in a GTK offscreen window and turns the engine's signals into calls on
 * the owner's std::function callbacks. create() builds the widgets around one shared Impl, whose
 * raw address is the user data of each signal handler, so the destructor disconnects them before
 * Impl can go. Calls towards the page go straight to the WebKit view, while clicks and scrolling
 * are sent as scripts through evaluate(). A script's result comes back through evaluated() and
 * valueOf(), and pending evaluations hold Impl weakly, so that its end tells them the view is
 * gone.
 */
#include "WebEngineView.h"

#include "CGContext.h"
#include "Clock.h"
#include "NSArray.h"
#include "NSThread.h"
#include "UITouch.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <mutex>

#if defined(__has_feature)
#if __has_feature(undefined_behavior_sanitizer)
// The script engine calls this shared_ptr helper out of line and, as it also
// exports it, the dynamic linker binds the call to our sanitized copy, whose
// type check then reads the engine's own objects (built without type
// information) and aborts. Keeping our copy out of the dynamic symbols lets
// the engine use its own, while our code stays checked. This file destroys
// shared pointers with weak ones, so the copy is always defined here.
asm(".hidden _ZNSt16_Sp_counted_baseILN9__gnu_cxx12_Lock_policyE2EE24_M_release_last_use_coldEv");
#endif
#endif

// Paired with the END macro at the bottom; between them, calls to deprecated GTK and WebKit
// functions compile without warnings.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace {

// The page reads its viewport as its screen, and reports its scrolling.
constexpr const char* kViewportScript = R"JS(
(function () {
    Object.defineProperty(screen, 'width', { get: function () { return window.innerWidth; }, configurable: true });
    Object.defineProperty(screen, 'height', { get: function () { return window.innerHeight; }, configurable: true });
    Object.defineProperty(screen, 'availWidth', { get: function () { return window.innerWidth; }, configurable: true });
    Object.defineProperty(screen, 'availHeight', { get: function () { return window.innerHeight; }, configurable: true });
    var post = function () {
        var root = document.documentElement;
        window.webkit.messageHandlers.bvScroll.postMessage([window.scrollX, window.scrollY,
            root ? root.scrollWidth : 0, root ? root.scrollHeight : 0]);
    };
    window.addEventListener('scroll', post, { passive: true });
    window.addEventListener('load', post);
})();
)JS";

// A bare function expression: click() appends the argument list that calls it. elementFromPoint
// takes viewport coordinates and gives null outside the viewport, where the click then does
// nothing. dispatchEvent runs the page's listeners before it returns, so focus has moved by the
// time mouseup and click arrive, as with a real press.
constexpr const char* kClickScript = R"JS(
(function (x, y) {
    var target = document.elementFromPoint(x, y);
    if (!target)
        return;
    var init = { bubbles: true, cancelable: true, view: window, clientX: x, clientY: y, button: 0, detail: 1 };
    target.dispatchEvent(new MouseEvent('mousedown', init));
    if (typeof target.focus === 'function')
        target.focus();
    target.dispatchEvent(new MouseEvent('mouseup', init));
    target.dispatchEvent(new MouseEvent('click', init));
})
)JS";

// One context serves every view and lives until the process ends, so pages in different views
// share their cookies and other session data.
WebKitWebContext* sharedContext()
{
    // Ephemeral: pages leave no cache or storage behind on disk.
    static WebKitWebContext* context = webkit_web_context_new_ephemeral();
    return context;
}

// Writes a number for use in script source. The C locale form is needed because a decimal comma
// would split one argument into two: 1.5 must not become 1,5.
std::string numberText(double value)
{
    char buffer[G_ASCII_DTOSTR_BUF_SIZE];
    return g_ascii_dtostr(buffer, sizeof buffer, value);
}

// Sorts the engine's value into a WebScriptValue without taking over the caller's reference. A
// null pointer or undefined keeps the defaults, which mean Undefined with empty text and JSON.
// Text and JSON differ for strings: the value hi has the text hi but the JSON "hi", quotes
// included.
WebScriptValue valueOf(JSCValue* value)
{
    WebScriptValue out;
    if (!value || jsc_value_is_undefined(value))
        return out;
    // The jsc string functions hand over allocated memory; this copies it, frees it and turns null
    // into an empty string.
    auto text = [](char* owned) {
        std::string result = owned ? owned : "";
        g_free(owned);
        return result;
    };
    if (jsc_value_is_null(value)) {
        out.kind = WebScriptValue::Kind::Null;
        out.text = "null";
        out.json = "null";
    } else if (jsc_value_is_boolean(value)) {
        out.kind = WebScriptValue::Kind::Boolean;
        out.boolean = jsc_value_to_boolean(value);
        out.text = out.boolean ? "true" : "false";
        out.json = out.text;
    } else if (jsc_value_is_number(value)) {
        out.kind = WebScriptValue::Kind::Number;
        out.number = jsc_value_to_double(value);
        out.text = text(jsc_value_to_string(value));
        out.json = text(jsc_value_to_json(value, 0));
    } else if (jsc_value_is_string(value)) {
        out.kind = WebScriptValue::Kind::String;
        out.text = text(jsc_value_to_string(value));
        out.json = text(jsc_value_to_json(value, 0));
    } else {
        // Whatever is left is an object of some sort, so functions and dates also count as Object.
        out.kind = jsc_value_is_array(value) ? WebScriptValue::Kind::Array : WebScriptValue::Kind::Object;
        out.text = text(jsc_value_to_string(value));
        out.json = text(jsc_value_to_json(value, 0));
        // A function, for example, has no JSON form; null stands in so that json still parses.
        if (out.json.empty())
            out.json = "null";
    }
    return out;
}

// Travels through the C callback as its user data: evaluate() allocates it and evaluated() frees
// it. The weak owner does not keep the view alive.
struct Evaluation {
    std::weak_ptr<WebEngineView::Impl> owner;
    std::function<void(const WebScriptValue&)> done;
};

// Answers a navigation decision exactly once; unanswered, it cancels.
struct DecisionHolder {
    // Takes a reference of its own, since the answer may come long after the signal that delivered
    // the decision has returned.
    explicit DecisionHolder(WebKitPolicyDecision* decision)
        : decision(WEBKIT_POLICY_DECISION(g_object_ref(decision)))
    {
    }
    // Runs when the last copy of the answering function is dropped. Ignoring here ends a
    // navigation that would otherwise wait for an answer.
    ~DecisionHolder()
    {
        if (!answered)
            webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    void answer(bool allow)
    {
        // Later answers are dropped, so the first one stands even if the handler calls again with
        // another value.
        if (answered)
            return;
        answered = true;
        if (allow)
            webkit_policy_decision_use(decision);
        else
            webkit_policy_decision_ignore(decision);
    }
    WebKitPolicyDecision* decision;
    bool answered { false };
};

}

// Shared state behind the public class, and the target of the engine's signals. The handlers are
// static because GLib calls plain C functions; each gets its Impl back from the data pointer. The
// evaluations' weak pointers refer to this object too.
struct WebEngineView::Impl {
    WebEngineView* owner { nullptr };
    GtkWidget* window { nullptr };
    WebKitWebView* view { nullptr };
    WebKitUserContentManager* content { nullptr };
    CGSize size {};
    // Cleared when a load starts and set when it commits, so loadFailed() can tell a page that
    // never appeared from one that broke off later.
    bool committed { false };

    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        LoadEvent mapped;
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            self->committed = false;
            mapped = LoadEvent::Started;
            break;
        case WEBKIT_LOAD_COMMITTED:
            self->committed = true;
            mapped = LoadEvent::Committed;
            break;
        case WEBKIT_LOAD_FINISHED:
            mapped = LoadEvent::Finished;
            break;
        // Redirects end here: they are not reported, and the load remains the one that was
        // started.
        default:
            return;
        }
        if (self->owner->onLoad)
            self->owner->onLoad(mapped);
    }

    // The reason is not passed on, so a crash and a requested termination look the same to the
    // owner.
    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->owner->onProcessTerminated)
            self->owner->onProcessTerminated();
    }

    // Null strings and a null error become empty text and code 0. Only the code is passed, not its
    // GError domain, so equal numbers need not mean the same error.
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->owner->onLoadFailed)
            self->owner->onLoadFailed(uri ? uri : "", error ? error->code : 0, error ? error->message : "", self->committed);
        // The engine's own error page is not shown.
        return TRUE;
    }

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        // Returning FALSE leaves the decision to the engine's default handling. Response decisions
        // must leave before the cast below, because they are not navigation decisions and carry no
        // action.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE || !self->owner->onNavigation)
            return FALSE;
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        Navigation navigation;
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
        navigation.url = uri ? uri : "";
        navigation.navigationType = static_cast<int>(webkit_navigation_action_get_navigation_type(action));
        // std::function requires a copyable callable, so the holder is shared between copies and
        // the decision is still answered once. If the handler keeps no copy and gives no answer,
        // the navigation is cancelled as this function returns.
        auto holder = std::make_shared<DecisionHolder>(decision);
        self->owner->onNavigation(navigation, [holder](bool allow) { holder->answer(allow); });
        // TRUE tells the engine that the decision is taken care of, even when its answer is still
        // to come.
        return TRUE;
    }

    // Runs while the page's script waits for the dialog, so onDialog has to give its answer before
    // returning; unlike a navigation, it cannot be put off.
    static gboolean scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        Dialog request;
        switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            request.kind = Dialog::Kind::Alert;
            break;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            request.kind = Dialog::Kind::Confirm;
            break;
        case WEBKIT_SCRIPT_DIALOG_PROMPT:
            request.kind = Dialog::Kind::Prompt;
            request.defaultText = webkit_script_dialog_prompt_get_default_text(dialog);
            break;
        // Leaving a page is asked as a yes or no question and answered below through the same call
        // as a confirm. With no handler the default is false, so the page stays.
        default:
            request.kind = Dialog::Kind::BeforeUnload;
            break;
        }
        request.message = webkit_script_dialog_get_message(dialog);
        DialogAnswer answer;
        if (self->owner->onDialog)
            answer = self->owner->onDialog(request);
        if (request.kind == Dialog::Kind::Confirm || request.kind == Dialog::Kind::BeforeUnload)
            webkit_script_dialog_confirm_set_confirmed(dialog, answer.confirmed);
        else if (request.kind == Dialog::Kind::Prompt && answer.text)
            webkit_script_dialog_prompt_set_text(dialog, answer.text->c_str());
        // Handled here: no window is ever shown.
        return TRUE;
    }

    // Receives the array posted by the viewport script: scroll x, scroll y, content width, content
    // height. For [0, 120, 375, 2000] the owner gets the offset (0, 120) and the size 375 by 2000.
    static void scrolled(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!self->owner->onScroll || !jsc_value_is_array(value))
            return;
        double numbers[4] {};
        for (unsigned i = 0; i < 4; ++i) {
            // Each item comes with a reference to release. An entry that is absent reads as
            // undefined, which is not a number and so counts as 0.
            JSCValue* item = jsc_value_object_get_property_at_index(value, i);
            numbers[i] = jsc_value_is_number(item) ? jsc_value_to_double(item) : 0;
            g_object_unref(item);
        }
        self->owner->onScroll(CGPointMake(numbers[0], numbers[1]), CGSizeMake(numbers[2], numbers[3]));
    }

    static void evaluated(GObject* source, GAsyncResult* result, gpointer data)
    {
        // Takes ownership first, so the record is freed on every path, including when the view is
        // gone or nobody wants the value.
        std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        WebScriptValue out;
        if (error) {
            out.kind = WebScriptValue::Kind::Exception;
            out.text = error->message;
            g_error_free(error);
        } else {
            out = valueOf(value);
        }
        if (value)
            g_object_unref(value);
        // The owner is tested last because the finish call and the releases above are due in any
        // case. Clicks and scrolls pass no function, hence the second test.
        if (!evaluation->owner.expired() && evaluation->done)
            evaluation->done(out);
    }
};

bool WebEngineView::isAvailable()
{
    // The first call settles the answer for the whole process, so it has to be made on the main
    // thread: from another thread it would record false.
    static std::once_flag once;
    static bool available = false;
    std::call_once(once, [] {
        if (!NSThread::isMainThread())
            return;
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        // No accessibility bus: nothing here reads it, and it is slow to reach.
        g_setenv("NO_AT_BRIDGE", "1", FALSE);
        // Unlike gtk_init, this reports a display that cannot be opened by returning false instead
        // of ending the process.
        available = gtk_init_check(nullptr, nullptr);
    });
    return available;
}

std::unique_ptr<WebEngineView> WebEngineView::create(CGSize size)
{
    // The thread is tested again because isAvailable() returns its remembered answer on any
    // thread.
    if (!isAvailable() || !NSThread::isMainThread())
        return nullptr;
    auto impl = std::make_shared<Impl>();
    impl->content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(kViewportScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
        nullptr, nullptr);
    webkit_user_content_manager_add_script(impl->content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler(impl->content, "bvScroll");
    // The context and the content manager can be given only at construction, so the script and the
    // message handler are set up on the manager beforehand.
    impl->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "user-content-manager", impl->content, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(impl->view);
    // Drawn through Cairo, so a screenshot can read what the page shows.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    impl->window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(impl->window), GTK_WIDGET(impl->view));
    std::unique_ptr<WebEngineView> engine(new WebEngineView(impl));
    // Must be set before the signals are connected, as the handlers use owner without testing it.
    // The engine is held by pointer and cannot be copied, so this address stays valid.
    impl->owner = engine.get();
    g_signal_connect(impl->view, "load-changed", G_CALLBACK(&Impl::loadChanged), impl.get());
    g_signal_connect(impl->view, "load-failed", G_CALLBACK(&Impl::loadFailed), impl.get());
    g_signal_connect(impl->view, "web-process-terminated", G_CALLBACK(&Impl::processTerminated), impl.get());
    g_signal_connect(impl->view, "decide-policy", G_CALLBACK(&Impl::decidePolicy), impl.get());
    g_signal_connect(impl->view, "script-dialog", G_CALLBACK(&Impl::scriptDialog), impl.get());
    g_signal_connect(impl->content, "script-message-received::bvScroll", G_CALLBACK(&Impl::scrolled), impl.get());
    engine->setSize(size);
    gtk_widget_show_all(impl->window);
    return engine;
}

WebEngineView::WebEngineView(std::shared_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

// Handlers go first, so that stopping the load cannot call back into an object being destroyed.
// Destroying the window takes the view inside it along, and the last line gives up the reference
// that create() got for the content manager.
WebEngineView::~WebEngineView()
{
    g_signal_handlers_disconnect_by_data(m_impl->view, m_impl.get());
    g_signal_handlers_disconnect_by_data(m_impl->content, m_impl.get());
    webkit_web_view_stop_loading(m_impl->view);
    gtk_widget_destroy(m_impl->window);
    g_object_unref(m_impl->content);
}

void WebEngineView::setSize(CGSize size)
{
    // Fractions are cut off and each side is at least 1, so 375.8 by 0 becomes 375 by 1. size()
    // returns these adjusted numbers, not the ones asked for.
    int width = std::max(1, static_cast<int>(size.width));
    int height = std::max(1, static_cast<int>(size.height));
    m_impl->size = CGSizeMake(width, height);
    gtk_widget_set_size_request(GTK_WIDGET(m_impl->view), width, height);
    gtk_window_resize(GTK_WINDOW(m_impl->window), width, height);
}

CGSize WebEngineView::size() const
{
    return m_impl->size;
}

void WebEngineView::loadURL(const std::string& url)
{
    webkit_web_view_load_uri(m_impl->view, url.c_str());
}

void WebEngineView::loadHTML(const std::string& html, const std::string& baseURL)
{
    // An empty base URL is passed as null, which means no base, instead of as an empty address.
    webkit_web_view_load_html(m_impl->view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebEngineView::goBack()
{
    webkit_web_view_go_back(m_impl->view);
}

void WebEngineView::goForward()
{
    webkit_web_view_go_forward(m_impl->view);
}

void WebEngineView::reload()
{
    webkit_web_view_reload(m_impl->view);
}

void WebEngineView::terminateWebProcess()
{
    webkit_web_view_terminate_web_process(m_impl->view);
}

void WebEngineView::stopLoading()
{
    webkit_web_view_stop_loading(m_impl->view);
}

bool WebEngineView::canGoBack() const
{
    return webkit_web_view_can_go_back(m_impl->view);
}

bool WebEngineView::canGoForward() const
{
    return webkit_web_view_can_go_forward(m_impl->view);
}

bool WebEngineView::isLoading() const
{
    return webkit_web_view_is_loading(m_impl->view);
}

std::string WebEngineView::uri() const
{
    // The engine has no address before the first load; that reads as an empty string.
    const char* uri = webkit_web_view_get_uri(m_impl->view);
    return uri ? uri : "";
}

void WebEngineView::evaluate(const std::string& script, std::function<void(const WebScriptValue&)> done)
{
    // The record belongs to the engine call until evaluated() takes it back. The script's length
    // is passed along, so it does not depend on a terminating zero.
    auto* evaluation = new Evaluation { m_impl, std::move(done) };
    webkit_web_view_evaluate_javascript(m_impl->view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
        &Impl::evaluated, evaluation);
}

WebScriptValue WebEngineView::evaluateAndWait(const std::string& script)
{
    // Shared with the callback, which may run after this function has given up and its locals are
    // gone.
    auto result = std::make_shared<std::optional<WebScriptValue>>();
    evaluate(script, [result](const WebScriptValue& value) { *result = value; });
    // A callback run by the loop below may destroy this view. From there on only locals are used,
    // never members, and this pointer tells whether the view survived.
    std::weak_ptr<Impl> alive = m_impl;
    double deadline = Clock::current().now() + kEvaluationTimeLimit;
    // Wakes the iteration now and then to read the clock, which nothing
    // else would do while a script runs on.
    guint tick = g_timeout_add(100, [](gpointer) { return gboolean(G_SOURCE_CONTINUE); }, nullptr);
    // Each iteration blocks until something happens, and the tick bounds that wait to about 100
    // ms. Started at clock time 50, the loop gives up at the first check from 60 on.
    while (!*result && !alive.expired() && Clock::current().now() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_source_remove(tick);
    if (!*result && !alive.expired()) {
        // The script goes on in the web process; its value, if it ever comes, is dropped.
        WebScriptValue late;
        late.kind = WebScriptValue::Kind::Exception;
        late.text = "the script gave no result within the time limit";
        return late;
    }
    // Without a value here the view was destroyed during the wait, and the answer is Undefined,
    // not an exception.
    return result->value_or(WebScriptValue {});
}

void WebEngineView::draw(CGContext* context)
{
    cairo_t* cr = context ? context->cairo() : nullptr;
    if (!cr)
        return;
    // Saving and restoring keeps the clip from leaking into whatever the caller draws next.
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, m_impl->size.width, m_impl->size.height);
    cairo_clip(cr);
    gtk_widget_draw(GTK_WIDGET(m_impl->view), cr);
    cairo_restore(cr);
}

void WebEngineView::clickAtTouch(NSArray* touches, const UIView* view)
{
    if (auto* touch = touches ? objc_cast<UITouch>(touches->firstObject()) : nullptr)
        click(touch->locationInView(view));
}

void WebEngineView::click(CGPoint point)
{
    // For the point (10, 20.5) the script ends in (10,20.5); which calls the function. The events
    // are dispatched later in the web process, so the page has not yet reacted when this returns.
    evaluate(std::string(kClickScript) + "(" + numberText(point.x) + "," + numberText(point.y) + ");", nullptr);
}

void WebEngineView::scrollTo(CGPoint offset)
{
    evaluate("window.scrollTo(" + numberText(offset.x) + "," + numberText(offset.y) + ");", nullptr);
}

G_GNUC_END_IGNORE_DEPRECATIONS
