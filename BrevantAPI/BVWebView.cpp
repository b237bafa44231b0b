/*
 * Wraps a UIWebView so that commands on any thread can load pages, run scripts and measure
 * elements. Script calls meet in runScriptOnMainThread, which evaluates at once on the main thread
 * or posts the work there and waits a limited time. Readiness combines the class-wide loading
 * marks with the page's own readyState. Element geometry and clause paths come back from the page
 * as JSON text and are parsed here. The wrapped view can go away between calls, so the methods
 * fetch it anew and treat a missing one as no result.
 */
#include "BVWebView.h"

#include "BVJSONSerialization.h"
#include "BVWebViewDummyDelegate.h"
#include "BVWebViewQueryStart.h"
#include "BVWebViewReadiness.h"
#include "ClassBuilder.h"
#include "Clock.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSRunLoop.h"
#include "NSThread.h"
#include "UIApplication.h"
#include "UIScrollView+BVExtend.h"
#include "UIWebView+BVWebView.h"
#include "UIWebView.h"

#include <condition_variable>
#include <limits>
#include <map>
#include <mutex>
#include <vector>

OBJC_IMPLEMENT_CLASS(BVWebView)

namespace {

// Guards the listener table only; the loading marks carry a mutex of their own.
std::mutex s_tablesMutex;
BVWebViewLoadingMarks s_unready;
std::map<std::string, BVWebView::Listener, std::less<>> s_javascriptListeners;

// A missing key or a value of another type counts as 0, since get<double> would throw on a string
// or null. The caller must already know that the JSON is an object.
double numberOf(const nlohmann::json& object, const char* key)
{
    auto found = object.find(key);
    return found != object.end() && found->is_number() ? found->get<double>() : 0;
}

}

BVWebView::~BVWebView()
{
    if (!m_dummyDelegate)
        return;
    // The web view keeps working without the dummy; it must not point at a freed one.
    Ref<UIView> view = this->view();
    // The block shares ownership of view and dummy, so both outlive this wrapper until the main
    // queue has run it.
    Ref<BVWebViewDummyDelegate> dummy = std::move(m_dummyDelegate);
    auto clear = [view, dummy] {
        auto* webView = objc_cast<UIWebView>(view.get());
        // Only the dummy is taken off; a delegate the app has set in the meantime stays.
        if (webView && webView->delegate() == dummy.get())
            webView->setDelegate(nullptr);
    };
    if (NSThread::isMainThread())
        clear();
    else
        dispatch_async(dispatch_get_main_queue(), clear);
}

bool BVWebView::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UIWebView::staticClass());
}

void BVWebView::setWebViewUnready(UIWebView* webView, bool unready)
{
    s_unready.setLoading(webView, unready);
}

bool BVWebView::isWebViewUnready(UIWebView* webView)
{
    return s_unready.isLoading(webView);
}

void BVWebView::setJavascriptEventListener(const std::string& handle, Listener listener)
{
    // A second listener under the same handle replaces the first.
    std::lock_guard lock(s_tablesMutex);
    s_javascriptListeners[handle] = std::move(listener);
}

void BVWebView::removeJavascriptEventListener(const std::string& handle)
{
    std::lock_guard lock(s_tablesMutex);
    s_javascriptListeners.erase(handle);
}

// Returns a copy, so the caller runs the block after the lock is released and the block may itself
// add or remove listeners. An unknown handle gives an empty function, which tests as false.
BVWebView::Listener BVWebView::javascriptEventListener(const std::string& handle)
{
    std::lock_guard lock(s_tablesMutex);
    auto found = s_javascriptListeners.find(handle);
    return found == s_javascriptListeners.end() ? Listener() : found->second;
}

Ref<UIWebView> BVWebView::webView()
{
    Ref<UIWebView> webView = objc_cast<UIWebView>(view());
    if (!webView)
        return nullptr;
    // The delegate check and the assignment run in one main thread block, so the app cannot set
    // its own delegate between them from that thread.
    dispatch_main_thread([&] {
        if (webView->delegate())
            return;
        // The wrapper keeps the dummy in a member because the destructor compares against it
        // before clearing the delegate.
        m_dummyDelegate = make<BVWebViewDummyDelegate>();
        webView->setDelegate(m_dummyDelegate.get());
        // Through the runtime, so the finish hook marks the page loaded and injects.
        msgSend(m_dummyDelegate.get(), "webViewDidFinishLoad:"_sel, static_cast<NSObject*>(webView.get()));
    });
    return webView;
}

Ref<BVQueryStart> BVWebView::find()
{
    auto start = make<BVWebViewQueryStart>();
    start->initWithWebView(this);
    return start;
}

std::string BVWebView::friendlyDescription() const
{
    Ref<UIView> view = this->view();
    return objc::format("Control (Tag: %li)", view ? view->tag() : 0L);
}

void BVWebView::injectAutomationScript()
{
    // Goes through webView() rather than view(), so a view without a delegate gets its dummy
    // first, and that may already have injected the library. The check below then avoids a second
    // injection.
    Ref<UIWebView> webView = this->webView();
    if (!webView)
        return;
    dispatch_main_thread([&] {
        if (!BVWebViewAdditions::bvIsAutomationLibraryInjected(webView.get()))
            BVWebViewAdditions::bvInjectAutomationLibrary(webView.get());
    });
}

void BVWebView::waitUntilReady()
{
    // With an infinite limit the count can never reach it, so the wait ends only when the page is
    // ready and the result needs no check.
    waitUntilReadyOrTimeout(std::numeric_limits<double>::infinity());
}

bool BVWebView::waitUntilReadyOrTimeout(double seconds)
{
    // This reference holds the view for the whole wait, which keeps the raw pointer used by the
    // loading test valid. The readiness test fetches the view again on each poll.
    Ref<UIView> view = this->view();
    auto* webView = objc_cast<UIWebView>(view.get());
    return BVWebViewReadiness::waitUntilReadyOrTimeout(
        seconds, [&] { return webView && isWebViewUnready(webView); }, [&] { return isReady(); });
}

// "interactive" is enough: the document is parsed then, though images may still be loading. No
// answer from the page becomes an empty text and so not ready.
bool BVWebView::isReady()
{
    Ref<NSString> state = runScriptOnMainThread(NSString::create("document.readyState").get());
    std::string text = state ? state->UTF8String() : std::string();
    NSLog("Browser readyState: '%@'", text);
    return text == "complete" || text == "interactive";
}

Ref<NSObject> BVWebView::runScript(NSString* script)
{
    return runScriptOnMainThread(script);
}

Ref<NSObject> BVWebView::runScriptOnReference(NSString* script, NSString* reference)
{
    // Joins the two with a dot, so the script must be something that can follow one: a property, a
    // method call or an assignment such as "disabled=true".
    return runScriptOnMainThread(NSString::stringWithFormat("%@.%@", reference, script).get());
}

Ref<NSString> BVWebView::runScriptOnMainThread(NSString* script)
{
    // The main thread must evaluate directly; waiting there for a block on its own queue would
    // block until the time limit.
    return NSThread::isMainThread() ? runScriptInternal(script) : runScriptCrossThreadInternal(script);
}

Ref<NSString> BVWebView::runScriptInternal(NSString* script)
{
    Ref<UIView> view = this->view();
    auto* webView = objc_cast<UIWebView>(view.get());
    return webView ? webView->stringByEvaluatingJavaScriptFromString(script) : nullptr;
}

// Posts the evaluation to the main run loop and waits for it. The state is shared rather than on
// the stack because the block may still run after this method has given up.
Ref<NSString> BVWebView::runScriptCrossThreadInternal(NSString* script)
{
    struct Handoff {
        std::mutex mutex;
        std::condition_variable condition;
        bool done { false };
        Ref<NSString> result;
        // The first call wins. After a normal evaluation the release object calls this again with
        // nil, and that must not overwrite the result.
        void finish(Ref<NSString> value)
        {
            {
                std::lock_guard lock(mutex);
                if (done)
                    return;
                result = std::move(value);
                done = true;
            }
            // Notifying after the unlock lets the waiter take the mutex at once.
            condition.notify_all();
        }
    };
    // Releases the waiter when the block is gone, run or dropped, so an
    // evaluation that throws or a loop that shuts down cannot strand it.
    struct Release {
        explicit Release(std::shared_ptr<Handoff> handoff)
            : handoff(std::move(handoff))
        {
        }
        // A copy would finish with nil as soon as it was destroyed, before the script had run.
        // Copies of the block share one instance through the shared pointer instead.
        Release(const Release&) = delete;
        ~Release() { handoff->finish(nullptr); }
        std::shared_ptr<Handoff> handoff;
    };
    auto handoff = std::make_shared<Handoff>();
    auto release = std::make_shared<Release>(handoff);
    // The block needs its own hold on the wrapper and the script text, since the caller may return
    // at the time limit and drop both.
    Ref<BVWebView> self(this);
    Ref<NSString> text(script);
    bool posted = NSRunLoop::mainRunLoop()->enqueueMainQueueBlock([self, text, handoff, release] { handoff->finish(self->runScriptInternal(text.get())); });
    // Gives up this thread's share, leaving the block as the holder. Otherwise a dropped block
    // would not wake the waiter until the time limit.
    release.reset();
    if (!posted)
        return nullptr;
    std::unique_lock lock(handoff->mutex);
    // The flag, not the wake-up, says the result is there. A script that
    // never ends must not hold the command thread: past the limit the page
    // is left to run it and the caller gets nil.
    Clock& clock = Clock::current();
    // The flag is tested before waiting too, so a block that finished before the lock was taken is
    // not missed.
    if (!clock.waitUntil(lock, handoff->condition, clock.now() + kScriptTimeoutSeconds, [&] { return handoff->done; })) {
        NSLog("UIWebView evaluation gave no result in time");
        return nullptr;
    }
    return handoff->result;
}

void BVWebView::navigateTo(NSString* url)
{
    navigateToURL(url ? NSURL::URLWithString(url->UTF8String()).get() : nullptr);
}

void BVWebView::navigateToURL(NSURL* url)
{
    if (!url)
        return;
    Ref<NSURL> target(url);
    // Text without a scheme, such as a bare host name, is taken as http. The new URL may fail to
    // parse, which is why the target is tested again before loading.
    if (url->scheme().empty())
        target = NSURL::URLWithString("http://" + url->absoluteString());
    Ref<UIView> view = this->view();
    dispatch_main_thread([&] {
        if (auto* webView = objc_cast<UIWebView>(view.get()); webView && target)
            webView->loadRequest(NSURLRequest::requestWithURL(target).get());
    });
}

Ref<NSString> BVWebView::currentUrl()
{
    return runScriptOnMainThread(NSString::create("window.location.href").get());
}

void BVWebView::goBack()
{
    Ref<UIView> view = this->view();
    dispatch_main_thread([&] {
        if (auto* webView = objc_cast<UIWebView>(view.get()))
            webView->goBack();
    });
}

void BVWebView::goForward()
{
    Ref<UIView> view = this->view();
    dispatch_main_thread([&] {
        if (auto* webView = objc_cast<UIWebView>(view.get()))
            webView->goForward();
    });
}

// Turns the page's box into view points. With innerWidth 980 and a screen side of 320 the scale is
// 3.0625, so a left edge of 98 page units becomes 32 points.
CGRect BVWebView::getRectangleForReference(NSString* reference)
{
    Ref<NSString> result = runScriptOnMainThread(NSString::stringWithFormat("_bvLib.getRectangle(%@)", reference).get());
    std::string text = result ? result->UTF8String() : std::string();
    // The page reports its own failures as text with this prefix, so it is sorted out before JSON
    // parsing.
    if (text.starts_with("ERROR:")) {
        NSLog("%@", text);
        return CGRectZero;
    }
    nlohmann::json box;
    if (!bvParseJSON(text, box) || !box.is_object())
        return CGRectZero;
    bool portrait = false;
    dispatch_main_thread([&] {
        UIInterfaceOrientation orientation = UIApplication::sharedApplication()->statusBarOrientation();
        portrait = orientation == UIInterfaceOrientationPortrait || orientation == UIInterfaceOrientationPortraitUpsideDown;
    });
    // Each evaluation may find the view gone (freed since the one before).
    Ref<NSString> innerWidthText = runScriptOnMainThread(NSString::create("window.innerWidth").get());
    // In an iOS web view screen.width and screen.height stay as in portrait when the device turns,
    // so landscape takes the height as its horizontal side.
    Ref<NSString> screenSideText = innerWidthText ? runScriptOnMainThread(NSString::create(portrait ? "screen.width" : "screen.height").get()) : nullptr;
    if (!screenSideText)
        return CGRectZero;
    double innerWidth = innerWidthText->doubleValue();
    double screenSide = screenSideText->doubleValue();
    double scale = screenSide != 0 ? innerWidth / screenSide : 0;
    // Written as a negation so that NaN falls back to 1 as well as zero and negative values;
    // dividing by any of them would spoil the rectangle.
    if (!(scale > 0))
        scale = 1;
    CGRect rect = CGRectMake(numberOf(box, "left") / scale, numberOf(box, "top") / scale, numberOf(box, "width") / scale, numberOf(box, "height") / scale);
    CGPoint offset = CGPointZero;
    Ref<UIView> view = this->view();
    dispatch_main_thread([&] {
        if (auto* webView = objc_cast<UIWebView>(view.get()))
            offset = BVWebViewAdditions::scrollViewContentOffset(webView);
    });
    // A pulled-down (negative) offset moves the page down; a scrolled one is the page's own.
    if (offset.x < 0)
        rect.origin.x -= offset.x;
    // With an offset of -64, an element at 10 in the page lies at 74 in the view.
    if (offset.y < 0)
        rect.origin.y -= offset.y;
    return rect;
}

bool BVWebView::scrollReferenceToVisible(NSString* reference)
{
    CGRect rect = getRectangleForReference(reference);
    Ref<UIView> view = this->view();
    bool scrolled = false;
    bool hasScrollView = false;
    dispatch_main_thread([&] {
        auto* webView = objc_cast<UIWebView>(view.get());
        UIScrollView* scrollView = webView ? webView->scrollView() : nullptr;
        if (!scrollView)
            return;
        hasScrollView = true;
        // The rectangle is in web view coordinates and the visible area in scroll view
        // coordinates, so one must be converted before they can be compared.
        CGRect inScrollView = scrollView->convertRectFromView(rect, webView);
        // An element only partly in sight still scrolls; one wholly in sight is left alone and the
        // answer is false.
        if (!CGRectContainsRect(BVExtend::bvVisibleRect(scrollView), inScrollView)) {
            scrollView->scrollRectToVisible(inScrollView, true);
            scrolled = true;
        }
    });
    if (hasScrollView)
        return scrolled;
    // Only without a scroll view is the page asked to scroll the element itself; the answer is
    // then true without asking the page about its position.
    runScriptOnReference(NSString::create("scrollIntoView()").get(), reference);
    return true;
}

std::optional<nlohmann::json> BVWebView::elementClausePathForReference(NSString* reference)
{
    Ref<NSString> result = runScriptOnMainThread(NSString::stringWithFormat("_bvLib.buildClauses(%@)", reference).get());
    nlohmann::json path;
    Ref<NSError> error;
    // A missing result is parsed as empty text, so it takes the same way out as malformed JSON.
    // The array test matters because a bare string or number is valid JSON too.
    if (!bvParseJSON(result ? result->UTF8String() : std::string(), path, &error) || !path.is_array()) {
        NSLog("JSON PARSING ERROR: %@", error);
        return std::nullopt;
    }
    return path;
}

void BVWebView::describe(objc::ClassBuilder<BVWebView>& builder)
{
    builder.adopts<BVWebViewAutomation>();
    builder.classMethod<&BVWebView::canWrapViewType>("canWrapViewType:");
    builder.property<&BVWebView::webView>("webView");
}
