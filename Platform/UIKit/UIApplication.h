#pragma once

#include "UIKitTypes.h"
#include "UIResponder.h"

#include <functional>
#include <vector>

class UIEvent;
class UIWindow;
class UIStatusBarWindow;

inline constexpr const char* UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
// Names, in the environment of a program started by openURL:, the process
// that opened the URL.
inline constexpr const char* UIApplicationOpenerProcessEnvironmentKey = "UIKIT_OPENER_PID";

// The application object: its windows, the key window, event dispatch
// (`sendEvent:` is sent through the runtime so it can be exchanged), actions
// and life-cycle transitions with their notifications and delegate calls.
class UIApplication : public UIResponder {
    OBJC_CLASS(UIApplication, UIResponder)
public:
    UIApplication();
    ~UIApplication() override;

    // The one application; created on first use unless UIApplicationMain made
    // one of the principal class.
    static UIApplication* sharedApplication();

    NSObject* delegate() const { return m_delegate.get(); }
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);

    // Shown windows, back-most first (by level, then by order of showing);
    // the status-bar window is not among them.
    Ref<NSArray> windows() const;
    std::vector<Ref<UIWindow>> windowList() const;
    UIWindow* keyWindow() const;
    void setKeyWindow(UIWindow* window);
    void registerWindow(UIWindow* window);
    UIStatusBarWindow* statusBarWindow();

    UIInterfaceOrientation statusBarOrientation() const { return m_statusBarOrientation; }
    void setStatusBarOrientation(UIInterfaceOrientation orientation);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden);
    UIApplicationState applicationState() const { return m_state; }

    // The one touches event that dispatch reuses.
    UIEvent* touchesEvent();

    void sendEvent(UIEvent* event);
    virtual void sendEventImpl(UIEvent* event);
    // Sends `action` to `target` (nil: the first responder, then up its
    // chain, else up the sender's chain); answers whether anyone took it.
    bool sendAction(SEL action, NSObject* target, NSObject* sender, UIEvent* event);
    bool sendActionImpl(SEL action, NSObject* target, NSObject* sender, UIEvent* event);

    // URLs go to a replaceable opener; without one, to the program that the
    // desktop names for the URL's scheme (UIURLSchemeRegistry), started with
    // the URL and, in its environment, this process's id. A URL whose scheme
    // has no handler does not open. Any thread.
    using URLOpener = std::function<bool(const std::string&)>;
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;

    // Ends the main loop and the process with status 0. Tests replace the
    // ending with their own.
    void terminateWithSuccess();
    using Terminator = std::function<void()>;
    static void setTerminator(Terminator terminator);

    // Life cycle, with the delegate calls and notifications of the platform.
    void finishLaunching();
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();

    bool isIgnoringInteractionEvents() const { return m_ignoringInteraction > 0; }
    void beginIgnoringInteractionEvents() { ++m_ignoringInteraction; }
    void endIgnoringInteractionEvents();

    static void describe(objc::ClassBuilder<UIApplication>& builder);

    // For UIApplicationMain and tests: makes `application` the shared one.
    static void setSharedApplication(UIApplication* application);

private:
    void notifyDelegate(SEL selector);
    void post(const char* name);

    Ref<NSObject> m_delegate;
    std::vector<WeakPtr<UIWindow>> m_windows;
    WeakPtr<UIWindow> m_keyWindow;
    Ref<UIStatusBarWindow> m_statusBarWindow;
    Ref<UIEvent> m_touchesEvent;
    UIInterfaceOrientation m_statusBarOrientation { UIInterfaceOrientationPortrait };
    UIApplicationState m_state { UIApplicationStateInactive };
    bool m_statusBarHidden { false };
    int m_ignoringInteraction { 0 };
    URLOpener m_urlOpener;
};

// Loads the runtime, makes the application (of `principalClassName`, or
// UIApplication) and its delegate (of `delegateClassName`), finishes
// launching, becomes active and runs the main loop until it is stopped.
int UIApplicationMain(int argc, char** argv, const char* principalClassName, const char* delegateClassName);
