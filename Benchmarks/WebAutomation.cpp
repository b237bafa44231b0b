// "ios.automateWeb" running "web.executeScript" on a loaded page, frame text
// in to reply text out through the command thread (target: at most 20 ms),
// beside a bare evaluation of the same script on the same engine view
// (target: the command within 3×), for the UIKit and the WebKit web view.
// The command's prescribed pauses run on a virtual clock, so only the work is
// measured. Needs an X display: run under scripts/with-display.
#include "BVAPIExtensionLoader.h"
#include "BVAutomateWebDescriptor.h"
#include "BVAutomation.h"
#include "ClassBuilder.h"
#include "Clock.h"
#include "NSRunLoop.h"
#include "UIWebView.h"
#include "UIWindow.h"
#include "WKWebView.h"
#include "WebEngineView.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

// The app's own page delegate, which gets no calls of its own: with it, the
// agent is injected once per page load, as in an app. A view without one
// gets a fresh dummy delegate, and a fresh injection, with every command.
class BenchPageDelegate : public NSObject {
    OBJC_CLASS(BenchPageDelegate, NSObject)
};
OBJC_IMPLEMENT_CLASS(BenchPageDelegate)

namespace {

const char* const kScript = "document.title";
const char* const kPage = "<html><head><title>Shown</title></head><body><p>page</p></body></html>";

std::string commandFor(const char* viewClass)
{
    return std::string(R"({"id": "web-1", "fromId": "runner-1", "toId": "agent", "data": {"cmd": "ios.automateWeb", "params": {"query": [{"class": ")")
        + viewClass + R"("}], "screenshot": false, "webCommand": {"cmd": "web.executeScript", "params": {"script": "document.title", "getResult": true}}}}})";
}

bool spinUntil(const std::function<bool()>& done, double seconds = 30)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.0005);
    }
    return true;
}

// One window with both kinds of web view on one loaded page each, made
// once: starting the engine takes seconds. The views are found and wrapped
// through the agent's own extensions.
struct LoadedPage {
    Ref<UIWindow> window;
    Ref<UIWebView> webView;
    Ref<WKWebView> wkWebView;
    Ref<BenchPageDelegate> delegate;
    bool ready { false };

    LoadedPage()
    {
        if (!WebEngineView::isAvailable())
            return;
        window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
        webView = make<UIWebView>(CGRectMake(0, 0, 320, 280));
        window->addSubview(webView.get());
        wkWebView = make<WKWebView>(CGRectMake(0, 280, 320, 280));
        window->addSubview(wkWebView.get());
        BVAPIExtensionLoader::sharedExtensionLoader()->loadExtensions();
        delegate = make<BenchPageDelegate>();
        webView->setDelegate(delegate.get());
        wkWebView->setNavigationDelegate(delegate.get());
        Ref<NSURL> base = NSURL::URLWithString("http://page.test/");
        webView->loadHTMLString(NSString::create(kPage).get(), base.get());
        wkWebView->loadHTMLString(NSString::create(kPage).get(), base.get());
        // Until the loads start, the empty first pages are the complete ones.
        ready = spinUntil([&] {
            return !webView->isLoading() && evaluate("document.readyState + document.title") == "completeShown" && !wkWebView->isLoading()
                && evaluateWK("document.readyState + document.title") == "completeShown";
        });
    }

    std::string evaluate(const char* script) { return webView->stringByEvaluatingJavaScriptFromString(NSString::create(script).get())->UTF8String(); }

    // The asynchronous evaluation, waited for on the main loop.
    std::string evaluateWK(const char* script)
    {
        auto result = std::make_shared<std::optional<std::string>>();
        wkWebView->evaluateJavaScript(NSString::create(script).get(),
            [result](Ref<NSObject> value, Ref<NSError>) { *result = value ? value->description() : std::string(); });
        spinUntil([&] { return result->has_value(); });
        return result->value_or(std::string());
    }
};

LoadedPage& page()
{
    static LoadedPage* page = new LoadedPage;
    return *page;
}

void automateWebExecuteScript(benchmark::State& state, const char* viewClass)
{
    if (!page().ready) {
        state.SkipWithError("no web engine: run under an X display");
        return;
    }
    ManualClock clock;
    Clock::Scope scope(clock);
    auto automation = make<BVAutomation>();
    automation->addAutomationHandlerMappings({ { "ios.automateWeb", BVAutomateWebDescriptor::staticClass() } }, 1000);
    std::string reply;
    for (auto _ : state) {
        std::atomic<bool> done { false };
        auto message = BVRemoteAutomationMessage::messageWithJSONString(commandFor(viewClass));
        automation->handleMessage(BVReply(message, [&](BVRemoteAutomationMessage* request, nlohmann::json payload) {
            reply = BVRemoteAutomationMessage::messageToId(request->fromId(), request->messageId(), std::move(payload))->stringValue();
            done = true;
        }));
        if (!spinUntil([&] { return done.load(); })) {
            state.SkipWithError("no reply");
            return;
        }
    }
    if (reply.find("\"scriptResult\":\"Shown\"") == std::string::npos)
        state.SkipWithError(("unexpected reply: " + reply).c_str());
}

void BM_AutomateWebExecuteScript(benchmark::State& state)
{
    automateWebExecuteScript(state, "UIWebView");
}
BENCHMARK(BM_AutomateWebExecuteScript)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutomateWebExecuteScriptWK(benchmark::State& state)
{
    automateWebExecuteScript(state, "WKWebView");
}
BENCHMARK(BM_AutomateWebExecuteScriptWK)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareEvaluate(benchmark::State& state)
{
    if (!page().ready) {
        state.SkipWithError("no web engine: run under an X display");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(page().evaluate(kScript));
}
BENCHMARK(BM_BareEvaluate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareEvaluateWK(benchmark::State& state)
{
    if (!page().ready) {
        state.SkipWithError("no web engine: run under an X display");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(page().evaluateWK(kScript));
}
BENCHMARK(BM_BareEvaluateWK)->Unit(benchmark::kMillisecond)->UseRealTime();

}
