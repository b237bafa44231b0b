// "ios.automateWeb" running "web.executeScript" on a loaded page, frame text
// in to reply text out through the command thread (target: at most 20 ms),
// beside a bare evaluation of the same script on the same engine view
// (target: the command within 3×). The command's prescribed pauses run on a
// virtual clock, so only the work is measured. Needs an X display: run under
// scripts/with-display.
#include "BVAutomateWebDescriptor.h"
#include "BVAutomation.h"
#include "BVQuery.h"
#include "BVWebView.h"
#include "Clock.h"
#include "NSRunLoop.h"
#include "UIWebView.h"
#include "UIWindow.h"
#include "WebEngineView.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

const char* const kScript = "document.title";
const char* const kCommand = R"({"id": "web-1", "fromId": "runner-1", "toId": "agent", "data": {"cmd": "ios.automateWeb", "params": {)"
                             R"("query": [{"class": "UIWebView"}], "screenshot": false,)"
                             R"("webCommand": {"cmd": "web.executeScript", "params": {"script": "document.title", "getResult": true}}}}})";

Ref<BVQuery> webWrapperStepFor(Class* viewClass, BVQuery* parent)
{
    if (!viewClass || !viewClass->isSubclassOfClass(UIView::staticClass()))
        return nullptr;
    Ref<BVView> step = viewClass->isSubclassOfClass(UIWebView::staticClass()) ? Ref<BVView>(make<BVWebView>()) : make<BVView>();
    step->initWithParentQuery(parent);
    return step;
}

Class* webWrapperTypeFor(Class* viewClass)
{
    return viewClass && viewClass->isSubclassOfClass(UIWebView::staticClass()) ? BVWebView::staticClass() : BVView::staticClass();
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

// One window with one loaded page, made once: starting the engine takes seconds.
struct LoadedPage {
    Ref<UIWindow> window;
    Ref<UIWebView> webView;
    bool ready { false };

    LoadedPage()
    {
        if (!WebEngineView::isAvailable())
            return;
        window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
        webView = make<UIWebView>(CGRectMake(0, 0, 320, 400));
        window->addSubview(webView.get());
        webView->loadHTMLString(NSString::create("<html><head><title>Shown</title></head><body><p>page</p></body></html>").get(),
            NSURL::URLWithString("http://page.test/").get());
        ready = spinUntil([&] { return !webView->isLoading() && evaluate("document.readyState") == "complete"; });
        BVQuery::loadExtensions();
        BVQueryWrapperSource source = BVQuery::wrapperSource();
        source.viewWrapperTypeForType = &webWrapperTypeFor;
        source.viewWithUIViewType = &webWrapperStepFor;
        BVQuery::setWrapperSource(source);
    }

    std::string evaluate(const char* script) { return webView->stringByEvaluatingJavaScriptFromString(NSString::create(script).get())->UTF8String(); }
};

LoadedPage& page()
{
    static LoadedPage* page = new LoadedPage;
    return *page;
}

void BM_AutomateWebExecuteScript(benchmark::State& state)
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
        auto message = BVRemoteAutomationMessage::messageWithJSONString(kCommand);
        automation->handleMessage(message, [&](BVRemoteAutomationMessage* request, nlohmann::json payload) {
            reply = BVRemoteAutomationMessage::messageToId(request->fromId(), request->messageId(), std::move(payload))->stringValue();
            done = true;
        });
        if (!spinUntil([&] { return done.load(); })) {
            state.SkipWithError("no reply");
            return;
        }
    }
    if (reply.find("\"scriptResult\":\"Shown\"") == std::string::npos)
        state.SkipWithError(("unexpected reply: " + reply).c_str());
}
BENCHMARK(BM_AutomateWebExecuteScript)->Unit(benchmark::kMillisecond)->UseRealTime();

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

}
