/*
 * Builds the app's interface at launch and keeps it alive. The launch callback makes a window of
 * the screen's size, puts a navigation controller in it with the menu as its first screen, and
 * shows it. describe() lists the callbacks under their Objective-C selectors.
 */
#include "VitrelloAppDelegate.h"

#include "ClassBuilder.h"
#include "RootViewController.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIWindow.h"

OBJC_IMPLEMENT_CLASS(VitrelloAppDelegate)

VitrelloAppDelegate::VitrelloAppDelegate() = default;
// Defined here, where the window and navigation controller are complete types; the header only
// declares their names.
VitrelloAppDelegate::~VitrelloAppDelegate() = default;

bool VitrelloAppDelegate::applicationDidFinishLaunchingWithOptions(NSObject*, NSObject*)
{
    // What the main layout would hold: the window and the navigation
    // controller with the menu at its root.
    m_window = make<UIWindow>(UIScreen::mainScreen()->bounds());
    // The menu comes first because the navigation controller is built around it.
    auto menu = make<RootViewController>();
    m_navigationController = make<UINavigationController>(menu.get());
    m_window->setRootViewController(m_navigationController.get());
    // Shown last, so that the window already has its content.
    m_window->makeKeyAndVisible();
    return true;
}

void VitrelloAppDelegate::describe(objc::ClassBuilder<VitrelloAppDelegate>& b)
{
    b.adoptsProtocol("UIApplicationDelegate");
    // Both arguments are part of the selector, though the method reads neither.
    b.method<&VitrelloAppDelegate::applicationDidFinishLaunchingWithOptions>("application:didFinishLaunchingWithOptions:");
    b.method<&VitrelloAppDelegate::applicationWillResignActive>("applicationWillResignActive:");
    b.method<&VitrelloAppDelegate::applicationDidEnterBackground>("applicationDidEnterBackground:");
    b.method<&VitrelloAppDelegate::applicationWillEnterForeground>("applicationWillEnterForeground:");
    b.method<&VitrelloAppDelegate::applicationDidBecomeActive>("applicationDidBecomeActive:");
    b.method<&VitrelloAppDelegate::applicationWillTerminate>("applicationWillTerminate:");
    b.getter<&VitrelloAppDelegate::window>("window");
    b.getter<&VitrelloAppDelegate::navigationController>("navigationController");
}
