/*
 * Checks the order of the window list built for the application and the run loop mode reported for
 * it. The expected order is the application's windows, then the key window if it is not among
 * them, then the status bar window.
 */
#include "BVHierarchyTestSupport.h"

#include "NSRunLoop.h"
#include "UIApplication+TactoAdditions.h"
#include "UIStatusBarWindow.h"

#include <gtest/gtest.h>

namespace {

class WindowListTest : public uikit_test::UIKitTest {
protected:
    std::vector<NSObject*> list()
    {
        std::vector<NSObject*> windows;
        Ref<NSArray> all = TactoAdditions::windowsWithKeyWindow(UIApplication::sharedApplication());
        // Raw pointers make the comparison one of identity; they do not keep the windows alive.
        for (const Ref<NSObject>& object : *all)
            windows.push_back(object.get());
        return windows;
    }
    NSObject* statusBar() { return UIApplication::sharedApplication()->statusBarWindow(); }
};

}

TEST_F(WindowListTest, ApplicationWindowsThenKeyAndStatusBarWindows)
{
    auto alert = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    alert->setWindowLevel(UIWindowLevelAlert);
    alert->setHidden(false);
    EXPECT_EQ(list(), (std::vector<NSObject*> { window.get(), alert.get(), statusBar() })) << "key window already listed";

    // A key window the application does not list (hidden) is appended.
    window->setHidden(true);
    // Hiding moves window from first to second place: it now comes in as the key window, behind
    // the listed alert.
    EXPECT_EQ(list(), (std::vector<NSObject*> { alert.get(), window.get(), statusBar() }));
    window->setHidden(false);

    window->resignKeyWindow();
    // Without a key window nothing is appended, not even a null entry.
    EXPECT_EQ(list(), (std::vector<NSObject*> { window.get(), alert.get(), statusBar() })) << "no key window";
    // Puts back the key window and hides the alert before the test ends.
    window->makeKeyWindow();
    alert->setHidden(true);
}

TEST_F(WindowListTest, RunLoopModeIsTheDefaultModeAndStaysSo)
{
    UIApplication* application = UIApplication::sharedApplication();
    EXPECT_EQ(TactoAdditions::currentRunLoopMode(application), kCFRunLoopDefaultMode);
    Ref<NSMutableArray> modes = TactoAdditions::Tacto_runLoopModes(application);
    EXPECT_EQ(modes->count(), 1u);
    EXPECT_EQ(TactoAdditions::Tacto_runLoopModes(application).get(), modes.get()) << "created once, kept on the application";
    // Asked again now that the modes array exists, the answer must not change.
    EXPECT_EQ(TactoAdditions::currentRunLoopMode(application), kCFRunLoopDefaultMode);
}
