#pragma once

#include "BVView.h"
#include "BVWKWebViewDummyDelegate.h"
#include "BVWebViewAutomation.h"

class WKWebView;

// The wrapper of a WKWebView: readiness, the page agent and scripts from the
// command thread. Class-wide it keeps which web views are between the start
// and the end of a navigation. The HTML element model does not reach into
// its pages.
class BVWKWebView : public BVView, public BVWebViewAutomation {
    OBJC_CLASS(BVWKWebView, BVView)
public:
    BVWKWebView() = default;
    ~BVWKWebView() override;

    static bool canWrapViewType(Class* receiver, Class* viewType);

    // No marks the view as loading (again, for a second start); yes clears
    // its mark. A mark goes with a freed view.
    static void setWebViewReady(WKWebView* webView, bool ready);
    static bool isWebViewReady(WKWebView* webView);

    // The wrapped view. One without a navigation delegate first gets a
    // dummy one (so its class is hooked), counts as ready and gets the page agent.
    Ref<WKWebView> webView();
    std::string friendlyDescription() const override { return "WKWebView"; }

    // Probes synchronously; when the agent is missing, starts its injection
    // and returns before it has run.
    void injectAutomationScript() override;
    void waitUntilReady() override;
    bool waitUntilReadyOrTimeout(double seconds) override;
    // The engine's typed value; nil on the main thread (see bvStringByEvaluatingJavaScriptFromString).
    Ref<NSObject> runScript(NSString* script) override;
    Ref<NSObject> runScriptOnReference(NSString* script, NSString* reference) override;
    bool isReady();

    static void describe(objc::ClassBuilder<BVWKWebView>& builder);

private:
    Ref<BVWKWebViewDummyDelegate> m_dummyDelegate;
};
