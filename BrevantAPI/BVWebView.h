#pragma once

#include "BVView.h"
#include "BVWebViewAutomation.h"
#include "BVWebViewDummyDelegate.h"
#include "BVWebViewReadiness.h"
#include "CGGeometry.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

class NSURL;
class UIWebView;


// The wrapper of a UIWebView: readiness, the page agent and scripts from any
// thread, and the geometry the HTML element model reads through the page's
// _bvLib. Class-wide it keeps which web views are loading and the blocks
// that pages call back through "bvlibjscallback:<handle>".
class BVWebView : public BVView, public BVWebViewAutomation {
    OBJC_CLASS(BVWebView, BVView)
public:
    using Listener = std::function<void()>;

    BVWebView() = default;
    ~BVWebView() override;

    static bool canWrapViewType(Class* receiver, Class* viewType);

    // Loading marks, one per live web view: a freed view takes its mark with
    // it, so a later view at the same address starts unmarked.
    static void setWebViewUnready(UIWebView* webView, bool unready);
    static bool isWebViewUnready(UIWebView* webView);

    // The page callbacks by handle; a block stays registered after it ran.
    static void setJavascriptEventListener(const std::string& handle, Listener listener);
    static void removeJavascriptEventListener(const std::string& handle);
    static Listener javascriptEventListener(const std::string& handle);

    // The wrapped view. One without a delegate first gets a dummy delegate
    // (so its class is hooked) and counts as loaded, with the page agent.
    Ref<UIWebView> webView();
    // A BVWebViewQueryStart on this wrapper: native starters and the page's elements.
    Ref<BVQueryStart> find() override;
    std::string friendlyDescription() const override;

    void injectAutomationScript() override;
    void waitUntilReady() override;
    bool waitUntilReadyOrTimeout(double seconds) override;
    Ref<NSObject> runScript(NSString* script) override;
    Ref<NSObject> runScriptOnReference(NSString* script, NSString* reference) override;
    bool isReady();

    void navigateTo(NSString* url);
    void navigateToURL(NSURL* url);
    Ref<NSString> currentUrl();
    void goBack();
    void goForward();

    // In the web view's coordinates; zero when the page reports an error or
    // the view is gone.
    CGRect getRectangleForReference(NSString* reference);
    // Yes when it scrolled.
    bool scrollReferenceToVisible(NSString* reference);
    // The page's clause path for the element (an array of clause arrays);
    // nothing when the page's answer is not a JSON array.
    std::optional<nlohmann::json> elementClausePathForReference(NSString* reference);

    Ref<NSString> runScriptOnMainThread(NSString* script);

    // How long a command thread waits for one evaluation (clock seconds).
    static constexpr double kScriptTimeoutSeconds = 10.0;
    // The polls of waitUntilReadyOrTimeout:.
    static constexpr double kFirstWait = BVWebViewReadiness::kFirstWait;
    static constexpr double kPollInterval = BVWebViewReadiness::kPollInterval;

    static void describe(objc::ClassBuilder<BVWebView>& builder);

private:
    Ref<NSString> runScriptInternal(NSString* script);
    Ref<NSString> runScriptCrossThreadInternal(NSString* script);
    Ref<BVWebViewDummyDelegate> m_dummyDelegate;
};
