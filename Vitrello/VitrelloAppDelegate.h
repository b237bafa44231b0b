/*
 * Declares the delegate that owns the app's window and its navigation controller. Both are made at
 * launch and held for as long as the delegate lives.
 */
#pragma once

#include "NSObject.h"

class UINavigationController;
class UIWindow;

// The application's delegate: the window, and the navigation controller
// whose root is the menu of screens.
class VitrelloAppDelegate : public NSObject {
    OBJC_CLASS(VitrelloAppDelegate, NSObject)
public:
    VitrelloAppDelegate();
    ~VitrelloAppDelegate() override;

    // Both getters lend a pointer without passing on ownership; it is null until the launch
    // callback has run.
    UIWindow* window() const { return m_window.get(); }
    UINavigationController* navigationController() const { return m_navigationController.get(); }

    bool applicationDidFinishLaunchingWithOptions(NSObject* application, NSObject* options);
    // These life-cycle callbacks have nothing to do, but describe() registers them, so each needs
    // a body.
    void applicationWillResignActive(NSObject*) { }
    void applicationDidEnterBackground(NSObject*) { }
    void applicationWillEnterForeground(NSObject*) { }
    void applicationDidBecomeActive(NSObject*) { }
    void applicationWillTerminate(NSObject*) { }

    static void describe(objc::ClassBuilder<VitrelloAppDelegate>& builder);

private:
    Ref<UIWindow> m_window;
    Ref<UINavigationController> m_navigationController;
};
