/*
 * Gets the page agent into WKWebViews and evaluates scripts in them. The hooked
 * setNavigationDelegate: patches the delegate's class, passes the delegate on, then injects at
 * once if a page is already loaded. Evaluation runs on the main thread: injection does not wait
 * for its result, while the synchronous call blocks a command thread on a handoff that the
 * completion fills. The probe for the page agent is built on that synchronous call.
 */
#include "WKWebView+BVWKWebView.h"

#include "BVMethodHook.h"
#include "BVWebScriptFactory.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "NSObject+WKNavigationDelegate_BVWKWebView.h"
#include "NSRunLoop.h"
#include "NSThread.h"
#include "WKWebView.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

bool isReadyState(NSObject* state)
{
    auto* text = objc_cast<NSString>(state);
    return text && (text->UTF8String() == "interactive" || text->UTF8String() == "complete");
}

void wkSetNavigationDelegate(const BVMethodHook::Call<void, NSObject*>& call, NSObject* delegate)
{
    // Must come before the original call: WebKit notes which optional methods a delegate responds
    // to when it is set, so methods added afterwards could go unnoticed.
    if (delegate && !delegate->respondsToSelector("bvSwizzledWKNavigationDelegate:"_sel))
        WKNavigationDelegate_BVWKWebView::hookDelegateClass(delegate->isa());
    call.original(delegate);
    auto* webView = objc_cast<WKWebView>(call.self());
    if (!delegate || !webView || !NSThread::isMainThread())
        return;
    Ref<WKWebView> keep(webView);
    // A page that finished before this delegate was set sends it no finish message, so its state
    // is asked for here. The captured reference keeps the view alive until the answer comes.
    webView->evaluateJavaScript(NSString::create("document.readyState").get(), [keep](Ref<NSObject> state, Ref<NSError>) {
        if (isReadyState(state.get()))
            BVWKWebViewAdditions::bvInjectAutomationLibrary(keep.get());
    });
}

}

OBJC_LOAD_HOOK(installWKWebViewHooks)
{
    NSLog("+[WKWebView (BVWKWebView) load]");
    using SetNavigationDelegate = BVMethodHook::Hook<BVMethodHook::Named<"setNavigationDelegate:">, void(NSObject*), &wkSetNavigationDelegate>;
    Ref<NSError> error;
    if (!BVMethodHook::install<SetNavigationDelegate>(WKWebView::staticClass(), &error))
        NSLog("Error swizzling -[WKWebView setNavigationDelegate:]: %@", error);
}

namespace BVWKWebViewAdditions {

void bvInjectAutomationLibrary(WKWebView* self)
{
    if (!self)
        return;
    Ref<WKWebView> webView(self);
    dispatch_main_thread([&] {
        webView->evaluateJavaScript(BVWebScriptFactory::webScript().get(),
            [](Ref<NSObject> result, Ref<NSError>) { NSLog("Injecting jsLib: '%@'", result); });
    });
}

bool bvIsAutomationLibraryInjected(WKWebView* self)
{
    Ref<NSObject> result = bvStringByEvaluatingJavaScriptFromString(self, BVWebScriptFactory::existsWebScript().get());
    // The probe's answer may arrive as a number or as text, and both are read as a boolean. A null
    // result, as after a timeout, counts as not injected.
    if (auto* number = objc_cast<NSNumber>(result.get()))
        return number->boolValue();
    auto* text = objc_cast<NSString>(result.get());
    return text && text->boolValue();
}

Ref<NSObject> bvStringByEvaluatingJavaScriptFromString(WKWebView* self, NSString* script)
{
    if (!self || !script || NSThread::isMainThread())
        return nullptr;
    struct Handoff {
        std::mutex mutex;
        std::condition_variable condition;
        // A flag apart from the result, since null is a valid result and a condition variable can
        // wake without a signal.
        bool done { false };
        Ref<NSObject> result;
    };
    // Shared with the completion, which may come after the waiter gave up.
    auto handoff = std::make_shared<Handoff>();
    // The block owns its view and script, because it may still be queued when this call has timed
    // out and returned.
    Ref<WKWebView> webView(self);
    Ref<NSString> text(script);
    bool posted = NSRunLoop::mainRunLoop()->enqueueMainQueueBlock([webView, text, handoff] {
        webView->evaluateJavaScript(text.get(), [handoff](Ref<NSObject> result, Ref<NSError>) {
            {
                std::lock_guard lock(handoff->mutex);
                handoff->result = std::move(result);
                handoff->done = true;
            }
            // Signalled after the lock is released, so the woken thread can take the mutex at
            // once.
            handoff->condition.notify_all();
        });
    });
    // With no block queued nothing would ever signal, so this returns at once instead of waiting
    // out the timeout.
    if (!posted)
        return nullptr;
    std::unique_lock lock(handoff->mutex);
    // The engine works in real time, whatever clock the agent's waits use.
    if (!handoff->condition.wait_for(lock, std::chrono::duration<double>(kEvaluationTimeoutSeconds), [&] { return handoff->done; })) {
        NSLog("WKWebView evaluation gave no result in time");
        return nullptr;
    }
    return handoff->result;
}

}
