/*
 * Keeps the state shared by the whole app and leads it through its life. UIApplicationMain creates
 * the application and its delegate, finishes launching, activates and then runs the main loop.
 * Events and actions are sent as messages that arrive at the Impl methods, so a subclass can step
 * in by overriding the selector. Changes of state reach the delegate first and notification
 * observers second. The rest lists windows by level, opens URLs through GIO and ends the process.
 */
#include "UIApplication.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSLog.h"
#include "NSNotificationCenter.h"
#include "NSRunLoop.h"
#include "UIEvent.h"
#include "UIScreen.h"
#include "UIStatusBarWindow.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(UIApplication)

void UIApplication::setStatusBarHidden(bool hidden)
{
    m_statusBarHidden = hidden;
}

void UIApplication::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UIApplication::setStatusBarOrientation(UIInterfaceOrientation orientation)
{
    m_statusBarOrientation = orientation;
}

namespace {

Ref<UIApplication>& sharedSlot()
{
    // A static inside the function is made on first use, whatever the order of static
    // initialisation elsewhere.
    static Ref<UIApplication> application;
    return application;
}

}

UIApplication::UIApplication()
    : m_touchesEvent(make<UIEvent>())
{
}

UIApplication::~UIApplication() = default;

UIApplication* UIApplication::sharedApplication()
{
    // Creates a plain UIApplication only if none is set, so setSharedApplication has to run before
    // the first call here for a subclass to be used.
    Ref<UIApplication>& slot = sharedSlot();
    if (!slot)
        slot = make<UIApplication>();
    return slot.get();
}

void UIApplication::setSharedApplication(UIApplication* application)
{
    sharedSlot() = application;
}

void UIApplication::setDelegate(NSObject* delegate)
{
    // Goes through the runtime so that an override sees the change; the registered method is
    // setDelegateImpl.
    msgSend(this, "setDelegate:"_sel, delegate);
}

Ref<NSArray> UIApplication::windows() const
{
    auto list = windowList();
    return make<NSArray>(std::vector<Ref<NSObject>>(list.begin(), list.end()));
}

std::vector<Ref<UIWindow>> UIApplication::windowList() const
{
    std::vector<Ref<UIWindow>> list;
    for (auto& weak : m_windows) {
        Ref<UIWindow> window = weak.lock();
        // Hidden windows and the status bar window are left out, so callers see just the app's own
        // visible windows.
        if (window && !window->isHidden() && !window->isKindOf<UIStatusBarWindow>())
            list.push_back(window);
    }
    // Lowest level first. Windows of equal level keep the order in which they were registered.
    std::stable_sort(list.begin(), list.end(), [](const Ref<UIWindow>& a, const Ref<UIWindow>& b) { return a->windowLevel() < b->windowLevel(); });
    return list;
}

UIWindow* UIApplication::keyWindow() const
{
    // The key window is kept alive by whoever showed it; a dead one reads as none.
    return m_keyWindow.lock().get();
}

void UIApplication::setKeyWindow(UIWindow* window)
{
    m_keyWindow = window;
}

void UIApplication::registerWindow(UIWindow* window)
{
    // Entries of destroyed windows are swept out on each registration, which keeps the weak list
    // from growing without end.
    std::erase_if(m_windows, [](const WeakPtr<UIWindow>& weak) { return weak.isNull(); });
    m_windows.emplace_back(window);
}

UIStatusBarWindow* UIApplication::statusBarWindow()
{
    // Made at the first request and owned from then on, unlike the windows in the weak list.
    if (!m_statusBarWindow) {
        CGRect screen = UIScreen::mainScreen()->bounds();
        m_statusBarWindow = make<UIStatusBarWindow>(CGRectMake(0, 0, screen.size.width, 20));
        m_statusBarWindow->setHidden(false);
    }
    return m_statusBarWindow.get();
}

UIEvent* UIApplication::touchesEvent()
{
    return m_touchesEvent.get();
}

void UIApplication::sendEvent(UIEvent* event)
{
    msgSend(this, "sendEvent:"_sel, event);
}

void UIApplication::sendEventImpl(UIEvent* event)
{
    // While interaction is ignored, events are dropped and not queued for later.
    if (!event || isIgnoringInteractionEvents())
        return;
    // Handlers run arbitrary code, so the event is held until each window has had it.
    Ref<UIEvent> keep(event);
    std::vector<Ref<UIWindow>> windows;
    // The target windows are gathered before anything is sent, since handlers may change the
    // touches or close windows. Two fingers in one window deliver the event once; fingers in two
    // windows deliver it once to each.
    for (auto& touch : std::vector<Ref<UITouch>>(event->touchList())) {
        Ref<UIWindow> window(touch->window());
        if (window && std::find(windows.begin(), windows.end(), window) == windows.end())
            windows.push_back(window);
    }
    for (auto& window : windows)
        window->sendEvent(event);
}

bool UIApplication::sendAction(SEL action, NSObject* target, NSObject* sender, UIEvent* event)
{
    return msgSend<bool>(this, "sendAction:to:from:forEvent:"_sel, action, target, sender, event);
}

bool UIApplication::sendActionImpl(SEL action, NSObject* target, NSObject* sender, UIEvent* event)
{
    if (!action)
        return false;
    Ref<NSObject> receiver(target);
    if (!receiver) {
        // Without a target, the action climbs the responder chain to the first object that
        // implements it. The climb starts at the first responder, and at the sender only if there
        // is none; the sender's chain is not tried after the first responder's has failed.
        UIResponder* start = UIResponder::currentFirstResponder();
        if (!start)
            start = objc_cast<UIResponder>(sender);
        for (UIResponder* responder = start; responder; responder = responder->nextResponder()) {
            if (responder->respondsToSelector(action)) {
                receiver = responder;
                break;
            }
        }
    }
    // An explicit target has not been checked yet, and the search may have found nobody.
    if (!receiver || !receiver->respondsToSelector(action))
        return false;
    std::string_view name = sel_getName(action);
    // The colons in a selector give its number of arguments: "done" gets none, "done:" the sender,
    // and "done:forEvent:" the sender and the event.
    switch (std::count(name.begin(), name.end(), ':')) {
    case 0:
        msgSend(receiver.get(), action);
        break;
    case 1:
        msgSend(receiver.get(), action, sender);
        break;
    default:
        msgSend(receiver.get(), action, sender, static_cast<NSObject*>(event));
        break;
    }
    return true;
}

namespace {

// Guards s_terminator, which may be set on one thread and read on another.
std::mutex s_terminatorMutex;
UIApplication::Terminator s_terminator;

// Lets unique_ptr give back a GObject reference on every way out of a function.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template<typename T>
using GObjectRef = std::unique_ptr<T, ObjectUnref>;

// The program the desktop opens the URL's scheme with, if it names one.
GObjectRef<GAppInfo> handlerForURL(const std::string& url)
{
    // Null when the text has no valid scheme, in which case there is no handler to look up.
    std::unique_ptr<char, decltype(&g_free)> scheme(g_uri_parse_scheme(url.c_str()), &g_free);
    if (!scheme)
        return nullptr;
    // Schemes are case-insensitive, so "HTTP" has to find the handler registered for "http".
    std::unique_ptr<char, decltype(&g_free)> lowercase(g_ascii_strdown(scheme.get(), -1), &g_free);
    return GObjectRef<GAppInfo>(g_app_info_get_default_for_uri_scheme(lowercase.get()));
}

// In the started program, before it runs: the calling thread's signal mask
// (a crash handler's, say) is not the program's to keep.
void startsClean(gpointer)
{
    // This runs between fork and exec, where only async-signal-safe calls are allowed: no
    // allocation, locks or logging.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Unlike a handler, an ignored signal stays ignored across exec, so the default is put back
    // here.
    signal(SIGPIPE, SIG_DFL);
}

}

bool UIApplication::openURL(const std::string& url)
{
    // An installed opener replaces the desktop lookup entirely, and its answer is final.
    if (m_urlOpener)
        return m_urlOpener(url);
    GObjectRef<GAppInfo> handler = handlerForURL(url);
    if (!handler)
        return false;
    // The opened program learns who opened it, as an app on the platform
    // learns its source application.
    GObjectRef<GAppLaunchContext> context(g_app_launch_context_new());
    g_app_launch_context_setenv(context.get(), UIApplicationOpenerProcessEnvironmentKey, std::to_string(::getpid()).c_str());
    // A list of one element on the stack; it only has to last for the launch call, and url
    // outlives it. The cast is needed because GList holds non-const pointers.
    GList uris { const_cast<char*>(url.c_str()), nullptr, nullptr };
    GError* error = nullptr;
    // Only the desktop file launcher accepts a setup function for the child, so other kinds of
    // handler start without startsClean.
    bool launched = G_IS_DESKTOP_APP_INFO(handler.get())
        ? g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(handler.get()), &uris, context.get(), G_SPAWN_SEARCH_PATH, &startsClean, nullptr, nullptr, nullptr, &error)
        : g_app_info_launch_uris(handler.get(), &uris, context.get(), &error);
    if (launched)
        return true;
    NSLog("UIApplication: could not open %s: %s", url, std::string(error->message));
    g_error_free(error);
    return false;
}

bool UIApplication::canOpenURL(const std::string& url) const
{
    // Launches nothing. With an opener installed the answer is true for any URL, even one the
    // opener would then refuse.
    return m_urlOpener || handlerForURL(url);
}

void UIApplication::setTerminator(Terminator terminator)
{
    std::lock_guard lock(s_terminatorMutex);
    s_terminator = std::move(terminator);
}

void UIApplication::terminateWithSuccess()
{
    Terminator terminator;
    {
        // The callback is copied under the lock and called outside it, so a terminator that calls
        // setTerminator does not deadlock.
        std::lock_guard lock(s_terminatorMutex);
        terminator = s_terminator;
    }
    if (terminator) {
        terminator();
        return;
    }
    NSRunLoop::mainRunLoop()->terminate();
    // _exit does not flush stdio, so buffered output would be lost without this.
    std::fflush(nullptr);
    // Other threads (the network thread among them) still run; static
    // destructors must not run under them.
    ::_exit(0);
}

void UIApplication::notifyDelegate(SEL selector)
{
    // Holds the delegate through the call, in case its callback replaces it.
    Ref<NSObject> delegate = m_delegate;
    if (delegate && delegate->respondsToSelector(selector))
        msgSend(delegate.get(), selector, static_cast<NSObject*>(this));
}

void UIApplication::post(const char* name)
{
    NSNotificationCenter::defaultCenter()->postNotificationName(name, this);
}

void UIApplication::finishLaunching()
{
    Ref<NSObject> delegate = m_delegate;
    // The form with options is preferred, and the older one is used only if the delegate lacks it,
    // so a delegate with both is called once. The returned bool is not used.
    if (delegate && delegate->respondsToSelector("application:didFinishLaunchingWithOptions:"_sel))
        msgSend<bool>(delegate.get(), "application:didFinishLaunchingWithOptions:"_sel, static_cast<NSObject*>(this), static_cast<NSObject*>(nullptr));
    else
        notifyDelegate("applicationDidFinishLaunching:"_sel);
    post(UIApplicationDidFinishLaunchingNotification);
}

void UIApplication::becomeActive()
{
    if (m_state == UIApplicationStateActive)
        return;
    // Set before the callbacks, so code that reads the state in them already finds the app active;
    // a nested call returns at once.
    m_state = UIApplicationStateActive;
    notifyDelegate("applicationDidBecomeActive:"_sel);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::resignActive()
{
    if (m_state != UIApplicationStateActive)
        return;
    // The "will" messages go out while the state is still active, and the change follows them.
    notifyDelegate("applicationWillResignActive:"_sel);
    post(UIApplicationWillResignActiveNotification);
    m_state = UIApplicationStateInactive;
}

void UIApplication::enterBackground()
{
    if (m_state == UIApplicationStateBackground)
        return;
    // An active app resigns first, so the delegate hears applicationWillResignActive: and then
    // applicationDidEnterBackground:. For an inactive app this call does nothing.
    resignActive();
    m_state = UIApplicationStateBackground;
    notifyDelegate("applicationDidEnterBackground:"_sel);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground()
{
    if (m_state != UIApplicationStateBackground)
        return;
    // The state still reads background during these two calls. It then passes through inactive,
    // and becomeActive makes it active and sends its own messages.
    notifyDelegate("applicationWillEnterForeground:"_sel);
    post(UIApplicationWillEnterForegroundNotification);
    m_state = UIApplicationStateInactive;
    becomeActive();
}

void UIApplication::endIgnoringInteractionEvents()
{
    // Stops at 0, so a surplus call has no effect.
    if (m_ignoringInteraction > 0)
        --m_ignoringInteraction;
}

namespace {

UIApplication* sharedApplicationOf() { return UIApplication::sharedApplication(); }

}

void UIApplication::describe(objc::ClassBuilder<UIApplication>& b)
{
    b.classMethod<&sharedApplicationOf>("sharedApplication");
    // The Impl versions are registered for setDelegate:, sendEvent: and
    // sendAction:to:from:forEvent:. Their public namesakes send those selectors and would recurse
    // without end.
    b.property<&UIApplication::delegate, &UIApplication::setDelegateImpl>("delegate");
    b.getter<&UIApplication::windows>("windows");
    b.getter<&UIApplication::keyWindow>("keyWindow");
    b.getter<&UIApplication::statusBarWindow>("_statusBarWindow");
    b.property<&UIApplication::statusBarOrientation, &UIApplication::setStatusBarOrientation>("statusBarOrientation");
    b.property<&UIApplication::isStatusBarHidden, &UIApplication::setStatusBarHidden>("statusBarHidden", { .getter = "isStatusBarHidden" });
    b.getter<&UIApplication::applicationState>("applicationState");
    b.getter<&UIApplication::touchesEvent>("_touchesEvent");
    b.method<&UIApplication::sendEventImpl>("sendEvent:");
    b.method<&UIApplication::sendActionImpl>("sendAction:to:from:forEvent:");
    b.method<&UIApplication::openURL>("openURL:");
    b.method<&UIApplication::canOpenURL>("canOpenURL:");
    b.method<&UIApplication::terminateWithSuccess>("terminateWithSuccess");
    b.getter<&UIApplication::isIgnoringInteractionEvents>("isIgnoringInteractionEvents");
    b.method<&UIApplication::beginIgnoringInteractionEvents>("beginIgnoringInteractionEvents");
    b.method<&UIApplication::endIgnoringInteractionEvents>("endIgnoringInteractionEvents");
}

int UIApplicationMain(int, char**, const char* principalClassName, const char* delegateClassName)
{
    Runtime::load();
    if (principalClassName) {
        Class* cls = NSClassFromString(principalClassName);
        // An unknown class name and a class that is not a UIApplication both end in the error
        // below.
        Ref<UIApplication> application = cls ? objc_cast<UIApplication>(cls->createInstance()) : nullptr;
        if (!application) {
            std::fprintf(stderr, "UIApplicationMain: no application class named %s\n", principalClassName);
            return 1;
        }
        // Has to come before the sharedApplication call below, which would otherwise create a
        // plain UIApplication.
        UIApplication::setSharedApplication(application.get());
    }
    UIApplication* application = UIApplication::sharedApplication();
    if (delegateClassName) {
        Class* cls = NSClassFromString(delegateClassName);
        Ref<NSObject> delegate = cls ? cls->createInstance() : nullptr;
        if (!delegate) {
            std::fprintf(stderr, "UIApplicationMain: no delegate class named %s\n", delegateClassName);
            return 1;
        }
        application->setDelegate(delegate.get());
    }
    // Launching finishes before activation, so the delegate can set up its windows before it hears
    // that the app is active. Both are done before the main loop starts; 0 is returned once run
    // comes back.
    application->finishLaunching();
    application->becomeActive();
    NSRunLoop::mainRunLoop()->run();
    return 0;
}
