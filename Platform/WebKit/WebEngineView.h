#pragma once

#include "CGGeometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CGContext;
class NSArray;
class UIView;

// A value that a script evaluation produced, as the engine typed it.
struct WebScriptValue {
    enum class Kind { Undefined, Null, Boolean, Number, String, Array, Object, Exception };
    Kind kind { Kind::Undefined };
    // String(value); the engine's message for an exception.
    std::string text;
    // JSON text of arrays and objects.
    std::string json;
    double number { 0 };
    bool boolean { false };
};

// One page of the web engine (WebKitGTK), shown in an offscreen window of its
// own size on the main loop's GLib context: what both web views stand on.
// Everything here runs on the main thread. Callbacks may run inside any
// nested iteration of the main context, evaluateAndWait's included.
class WebEngineView {
public:
    enum class LoadEvent { Started, Committed, Finished };
    // Navigation types as the engine numbers them: link, form submit,
    // back/forward, reload, form resubmit, other.
    struct Navigation {
        std::string url;
        int navigationType { 5 };
    };
    // Answers a navigation once, now or later; dropping it unanswered cancels.
    using PolicyDecision = std::function<void(bool allow)>;
    struct Dialog {
        enum class Kind { Alert, Confirm, Prompt, BeforeUnload };
        Kind kind { Kind::Alert };
        std::string message;
        std::string defaultText;
    };
    struct DialogAnswer {
        bool confirmed { false };
        // Prompt only; nothing makes the page's prompt answer null.
        std::optional<std::string> text;
    };

    // Whether pages can be shown: opens the X display on first use. False
    // for good when there is none.
    static bool isAvailable();
    // Null when the engine is not available.
    static std::unique_ptr<WebEngineView> create(CGSize size);
    ~WebEngineView();
    WebEngineView(const WebEngineView&) = delete;
    WebEngineView& operator=(const WebEngineView&) = delete;

    // The viewport in CSS pixels, which are points; the page also reads it
    // as its screen size.
    void setSize(CGSize size);
    CGSize size() const;

    void loadURL(const std::string& url);
    void loadHTML(const std::string& html, const std::string& baseURL);
    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    // Ends the page's web process, as a crash of it would; onProcessTerminated follows.
    void terminateWebProcess();
    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    std::string uri() const;

    // Runs the script in the page's own world; `done` gets the value later,
    // on the main thread, unless the view is gone by then.
    void evaluate(const std::string& script, std::function<void(const WebScriptValue&)> done);
    // Iterates the main context until the value is there, for at most
    // kEvaluationTimeLimit clock seconds; a script still running then
    // answers an exception and is left to run in the page.
    WebScriptValue evaluateAndWait(const std::string& script);
    static constexpr double kEvaluationTimeLimit = 10.0;

    // Draws what the page shows now at the context's origin, cut to the viewport.
    void draw(CGContext* context);
    // A click at a point of the viewport, as a tap on it.
    void click(CGPoint point);
    // A click where the first of `touches` is in `view` (the page's view).
    void clickAtTouch(NSArray* touches, const UIView* view);
    void scrollTo(CGPoint offset);

    std::function<void(LoadEvent)> onLoad;
    // A load that failed; `committed` when the page had been committed.
    std::function<void(const std::string& url, int code, const std::string& message, bool committed)> onLoadFailed;
    // Every frame's navigation; without a handler navigations go ahead.
    std::function<void(const Navigation&, PolicyDecision)> onNavigation;
    // Without a handler: an alert returns, a confirm answers false, a prompt null.
    std::function<DialogAnswer(const Dialog&)> onDialog;
    // The page scrolled; the offset and the size of its content, in points.
    std::function<void(CGPoint offset, CGSize contentSize)> onScroll;
    // The page's web process ended; the page is gone until the next load.
    std::function<void()> onProcessTerminated;

    struct Impl;

private:
    explicit WebEngineView(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> m_impl;
};
