/*
 * Drives view controllers, navigation, alerts, layout loading and the application object, and
 * checks the order of calls through a shared journal of strings. Test screens and delegates append
 * a line when a callback reaches them, so one comparison covers both which calls came and in what
 * order. The fixture empties the journal before a test and takes the root controller off the
 * window after it. Actions arrive by direct C++ calls, by runtime messages or by touches sent to a
 * window, so the routes are checked against the same results. The application, the device and the
 * layout search paths outlive a test, so tests that change them put the earlier values back.
 */
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSNotificationCenter.h"
#include "NSTimer.h"
#include "UIAlertControllerActionView.h"
#include "UIAlertView.h"
#include "UIButton.h"
#include "UIControl.h"
#include "UIDevice.h"
#include "UILayoutLoader.h"
#include "UINavigationButton.h"
#include "UINavigationController.h"
#include "UINavigationItemButtonView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace uikit_test;

namespace {

// The function-local static makes one list for the whole process, built on first use. It comes
// back by reference, so callers append to it, clear it and compare it in place.
std::vector<std::string>& journal()
{
    static std::vector<std::string> lines;
    return lines;
}

// Writes its life-cycle calls into the journal.
class UIKitTestScreen : public UIViewController {
    OBJC_CLASS(UIKitTestScreen, UIViewController)
public:
    // The name serves twice: it prefixes the journal lines and becomes the controller's title,
    // which is how the navigation test can expect "detail" in the bar. The body reads m_name
    // because name has already been moved from.
    explicit UIKitTestScreen(std::string name = "screen", std::string nibName = {})
        : UIViewController(std::move(nibName))
        , m_name(std::move(name))
    {
        setTitle(m_name);
    }
    void viewDidLoad() override { journal().push_back(m_name + " didLoad"); }
    // The four appearance overrides drop the animated flag, so a journal comparison holds for
    // animated and unanimated transitions alike.
    void viewWillAppear(bool) override { journal().push_back(m_name + " willAppear"); }
    void viewDidAppear(bool) override { journal().push_back(m_name + " didAppear"); }
    void viewWillDisappear(bool) override { journal().push_back(m_name + " willDisappear"); }
    void viewDidDisappear(bool) override { journal().push_back(m_name + " didDisappear"); }
    void viewDidUnload() override { journal().push_back(m_name + " didUnload"); }
    void edit(NSObject*) { journal().push_back(m_name + " edit"); }
    void buttonTapped(NSObject*) { journal().push_back(m_name + " button"); }

    // Both accessors hand out borrowed pointers and give null until a layout connects the outlet.
    // The screen's Ref members keep the views alive.
    UIView* canvas() const { return m_canvas.get(); }
    UIControl* button() const { return m_button.get(); }

    // Registers what is looked up by string: bar items and layout actions name the selectors, and
    // layout outlets name the instance variables. The strings must match those used in the tests
    // below, or the outlet and action checks fail.
    static void describe(objc::ClassBuilder<UIKitTestScreen>& b)
    {
        b.method<&UIKitTestScreen::edit>("edit:");
        b.method<&UIKitTestScreen::buttonTapped>("buttonTapped:");
        b.ivar<&UIKitTestScreen::m_canvas>("canvas");
        b.ivar<&UIKitTestScreen::m_button>("button");
    }

private:
    std::string m_name;
    Ref<UIView> m_canvas;
    Ref<UIControl> m_button;
};
OBJC_IMPLEMENT_CLASS(UIKitTestScreen)

class UIKitTestAlertDelegate : public NSObject {
    OBJC_CLASS(UIKitTestAlertDelegate, NSObject)
public:
    // The index is written as received, so a journal line shows which button was reported as well
    // as that the call arrived.
    void clicked(NSObject*, long index) { journal().push_back("clicked " + std::to_string(index)); }
    void dismissed(NSObject*, long index) { journal().push_back("dismissed " + std::to_string(index)); }
    static void describe(objc::ClassBuilder<UIKitTestAlertDelegate>& b)
    {
        b.method<&UIKitTestAlertDelegate::clicked>("alertView:clickedButtonAtIndex:");
        b.method<&UIKitTestAlertDelegate::dismissed>("alertView:didDismissWithButtonIndex:");
    }
};
OBJC_IMPLEMENT_CLASS(UIKitTestAlertDelegate)

class UIKitTestAppDelegate : public NSObject {
    OBJC_CLASS(UIKitTestAppDelegate, NSObject)
public:
    // Schedules a one-shot timer that stops the main run loop after 0.1 seconds. UIApplicationMain
    // blocks in that loop, so without the timer the launch test would not come back. The journal
    // line is written first, ahead of didBecomeActive.
    bool didFinish(NSObject*, NSObject*)
    {
        journal().push_back("didFinishLaunching");
        NSTimer::scheduledTimerWithTimeInterval(0.1, false, [](NSTimer*) { NSRunLoop::mainRunLoop()->stop(); });
        return true;
    }
    void active(NSObject*) { journal().push_back("didBecomeActive"); }
    void resign(NSObject*) { journal().push_back("willResignActive"); }
    void background(NSObject*) { journal().push_back("didEnterBackground"); }
    void foreground(NSObject*) { journal().push_back("willEnterForeground"); }
    // Ties the C++ methods to the platform's delegate selectors. The application finds them by
    // these names, since the class derives from plain NSObject and overrides nothing.
    static void describe(objc::ClassBuilder<UIKitTestAppDelegate>& b)
    {
        b.method<&UIKitTestAppDelegate::didFinish>("application:didFinishLaunchingWithOptions:");
        b.method<&UIKitTestAppDelegate::active>("applicationDidBecomeActive:");
        b.method<&UIKitTestAppDelegate::resign>("applicationWillResignActive:");
        b.method<&UIKitTestAppDelegate::background>("applicationDidEnterBackground:");
        b.method<&UIKitTestAppDelegate::foreground>("applicationWillEnterForeground:");
    }
};
OBJC_IMPLEMENT_CLASS(UIKitTestAppDelegate)

CGPoint centreInWindow(UIView* view)
{
    // Starts from bounds, not frame, because the conversion expects a point in the view's own
    // coordinates. A 100 by 40 view with its bounds at the origin gives (50, 20), which is then
    // converted to the window, the meaning of a null target.
    CGRect bounds = view->bounds();
    return view->convertPointToView({ CGRectGetMidX(bounds), CGRectGetMidY(bounds) }, nullptr);
}

class ViewControllers : public UIKitTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, as it provides the window used by the tests. The journal is
        // cleared after it, so lines left by an earlier test, or by this set-up, are gone.
        UIKitTest::SetUp();
        journal().clear();
    }
    void TearDown() override
    {
        // Detaches the controller while the window still exists, hence before the base tear-down.
        // Any journal lines this causes are cleared by the next SetUp.
        window->setRootViewController(nullptr);
        UIKitTest::TearDown();
    }
};

}

TEST_F(ViewControllers, ViewLoadsOnceOnFirstUse)
{
    auto screen = make<UIKitTestScreen>("a");
    // Must be asked before view(), which loads the view as a side effect. The second view() call
    // below has to return the same pointer, and the single didLoad line confirms that nothing was
    // loaded twice.
    EXPECT_FALSE(screen->isViewLoaded());
    UIView* view = screen->view();
    EXPECT_EQ(screen->view(), view);
    EXPECT_EQ(view->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(view->nextResponder(), screen.get());
    // The view is in no window here, so the warning makes the controller drop it. The pointer in
    // view is only borrowed and must not be used after this call.
    screen->didReceiveMemoryWarning();
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_EQ(journal(), (std::vector<std::string> { "a didLoad", "a didUnload" }));
    EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(UIInterfaceOrientationPortrait));
    // Sends the question through the runtime with the orientation widened to long, so the
    // registered method is covered as well as the C++ one. Portrait is accepted and landscape
    // refused.
    EXPECT_FALSE(msgSend<bool>(screen.get(), "shouldAutorotateToInterfaceOrientation:"_sel, static_cast<long>(UIInterfaceOrientationLandscapeLeft)));
}

TEST_F(ViewControllers, NavigationPushesAndPopsWithAppearanceCalls)
{
    auto root = make<UIKitTestScreen>("root");
    auto navigation = make<UINavigationController>(root.get());
    window->setRootViewController(navigation.get());
    // Installing the navigation controller as root is enough to load and show its first screen;
    // the test has not called view() before this.
    EXPECT_EQ(journal(), (std::vector<std::string> { "root didLoad", "root willAppear", "root didAppear" }));
    // The content starts at y = 64 and takes the rest of the 568-point window: 568 - 64 = 504.
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 64, 320, 504)) << "below the status bar and the navigation bar";
    EXPECT_EQ(root->navigationController(), navigation.get());

    journal().clear();
    auto detail = make<UIKitTestScreen>("detail");
    navigation->pushViewController(detail.get(), true);
    // Both "will" calls come before either "did" call, with the leaving screen first in each pair.
    // The full sequence is expected as soon as the push returns, although animated is true.
    EXPECT_EQ(journal(), (std::vector<std::string> { "detail didLoad", "root willDisappear", "detail willAppear", "root didDisappear", "detail didAppear" }));
    EXPECT_EQ(navigation->topViewController(), detail.get());
    // The covered screen's view leaves the hierarchy but the controller stays on the stack, which
    // is why the bar can still take its back title from root.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(detail->view()->window(), window.get());
    EXPECT_EQ(navigation->navigationBar()->topItem()->title(), "detail");
    EXPECT_EQ(navigation->navigationBar()->backItem()->title(), "root");

    journal().clear();
    // Pops through the runtime and takes the result as a Ref, so the returned controller is owned
    // here while it is compared. With one controller left, the later pop returns null and changes
    // nothing.
    Ref<UIViewController> popped = msgSend<Ref<UIViewController>>(navigation.get(), "popViewControllerAnimated:"_sel, true);
    EXPECT_EQ(popped, detail);
    EXPECT_EQ(journal(), (std::vector<std::string> { "detail willDisappear", "root willAppear", "detail didDisappear", "root didAppear" }));
    EXPECT_EQ(navigation->viewControllers()->count(), 1u);
    EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr) << "the root stays";
}

TEST_F(ViewControllers, TappingTheBackButtonPops)
{
    auto root = make<UIKitTestScreen>("root");
    auto navigation = make<UINavigationController>(root.get());
    window->setRootViewController(navigation.get());
    EXPECT_EQ(navigation->navigationBar()->valueForKey("_backButtonView"), nullptr) << "no back button at the root";
    auto detail = make<UIKitTestScreen>("detail");
    navigation->pushViewController(detail.get(), true);

    Ref<NSObject> back = navigation->navigationBar()->valueForKey("_backButtonView");
    ASSERT_TRUE(back);
    auto* backView = objc_cast<UIView>(back.get());
    ASSERT_TRUE(backView);
    EXPECT_EQ(objc_cast<NSString>(back->valueForKey("title"))->UTF8String(), "root");
    // The same view is reachable by two keys, from the bar and from the back item, and must be one
    // object rather than two equal ones.
    EXPECT_EQ(navigation->navigationBar()->backItem()->valueForKey("_backButtonView"), back) << "the back item's own view";

    CGPoint point = centreInWindow(backView);
    Ref<UITouch> touch = makeTouch(window.get(), point);
    // Hit testing gives the bar, not the button view under the finger. The bar therefore has to
    // set the button's pressed state itself, which the check after the first send reads.
    EXPECT_EQ(touch->view(), navigation->navigationBar()) << "the bar tracks the finger on its back button";
    send({ touch.get() });
    EXPECT_TRUE(objc_cast<NSNumber>(back->valueForKey("pressed"))->boolValue());
    // The finger lifts at the point where it went down, so the release counts as a tap on the back
    // button. The second send delivers the ended phase, and only then is the pop expected.
    move(touch.get(), point, UITouchPhaseEnded);
    send({ touch.get() });
    EXPECT_EQ(navigation->topViewController(), root.get());
    EXPECT_EQ(navigation->navigationBar()->items()->count(), 1u);
    EXPECT_EQ(root->view()->window(), window.get());
}

TEST_F(ViewControllers, BarButtonItemViewSendsItsAction)
{
    auto root = make<UIKitTestScreen>("root");
    auto navigation = make<UINavigationController>(root.get());
    window->setRootViewController(navigation.get());
    auto edit = make<UIBarButtonItem>(UIBarButtonSystemItemEdit, root.get(), "edit:"_sel);
    root->navigationItem()->setRightBarButtonItem(edit.get());
    // The item is not a view itself; the button that stands for it in the bar is read by key. The
    // cast checks its class before the tap uses its position.
    Ref<NSObject> view = edit->valueForKey("_view");
    ASSERT_TRUE(objc_cast<UINavigationButton>(view.get()));
    EXPECT_EQ(edit->title(), "Edit");
    tap(window.get(), centreInWindow(objc_cast<UIView>(view.get())));
    // back() needs a journal that is not empty. The life-cycle lines written when root appeared
    // guarantee that, so a lost action shows up as a wrong line instead of undefined behaviour.
    EXPECT_EQ(journal().back(), "root edit");
}

TEST_F(ViewControllers, AlertShowsAboveTheAppAndReportsTheTappedButton)
{
    auto delegate = make<UIKitTestAlertDelegate>();
    // The cancel title takes index 0 and the other titles follow, so "OK" is 0, "More" is 1 and
    // the count is 2.
    auto alert = make<UIAlertView>("About", "Vitrello", delegate.get(), "OK", std::vector<std::string> { "More" });
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->numberOfButtons(), 2);
    alert->show();
    ASSERT_TRUE(alert->isVisible());
    // The alert has a window of its own, which becomes key and sits last in the window list. Taps
    // must go to this window, with points converted to its coordinates.
    UIWindow* alertWindow = alert->alertWindow();
    EXPECT_EQ(UIApplication::sharedApplication()->keyWindow(), alertWindow);
    EXPECT_EQ(UIApplication::sharedApplication()->windowList().back().get(), alertWindow) << "above the app's window";
    EXPECT_TRUE(NSClassFromString("_UIAlertControllerActionView"));

    auto buttons = alert->buttonViews();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[1]->isa()->name(), "_UIAlertControllerActionView");
    tap(alertWindow, centreInWindow(buttons[1]));
    // The delegate hears of the click before the dismissal, both with index 1, and both calls have
    // arrived by the time tap returns.
    EXPECT_EQ(journal(), (std::vector<std::string> { "clicked 1", "dismissed 1" }));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(UIApplication::sharedApplication()->keyWindow(), window.get()) << "the app's window is key again";
}

TEST_F(ViewControllers, LayoutResourceBuildsViewsAndConnectsOutlets)
{
    auto screen = make<UIKitTestScreen>("layout");
    Ref<NSError> error;
    // The first subview names no class and still has to become a view. The screen is passed as
    // owner: outlets are stored in its instance variables and the action goes to its buttonTapped:
    // method. The event mask 64 must include the event a tap ends with, or the last check would
    // fail.
    Ref<UIView> root = UILayoutLoader::loadLayout(R"({
        "view": {"class": "UIView", "frame": [0, 0, 320, 568], "properties": {"backgroundColor": "#ffffff"},
                 "subviews": [
                     {"frame": [10, 20, 100, 50], "outlet": "canvas", "properties": {"tag": 4, "hidden": false, "alpha": 0.5}},
                     {"class": "UIControl", "frame": [10, 100, 100, 40], "outlet": "button", "actions": [{"selector": "buttonTapped:", "events": 64}]},
                     {"class": "UIButton", "frame": [10, 200, 100, 40], "buttonType": 3, "title": "Info"}
                 ]}
    })", screen.get(), &error);
    ASSERT_TRUE(root) << (error ? error->localizedDescription() : "");
    // Loading with an owner also makes the root view the owner's view, so view() returns it
    // without a separate load.
    EXPECT_EQ(screen->view(), root.get());
    ASSERT_TRUE(screen->canvas());
    EXPECT_EQ(screen->canvas()->tag(), 4);
    EXPECT_EQ(screen->canvas()->alpha(), 0.5);
    EXPECT_EQ(screen->canvas()->frame(), CGRectMake(10, 20, 100, 50));
    ASSERT_TRUE(screen->button());
    // Subviews keep the order of the JSON array, so index 2 is the third entry. Its buttonType of
    // 3 must arrive as UIButtonTypeInfoLight.
    auto* info = objc_cast<UIButton>(root->subviewList().at(2).get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->buttonType(), UIButtonTypeInfoLight);
    EXPECT_EQ(info->titleForState(UIControlStateNormal)->UTF8String(), "Info");
    window->addSubview(root.get());
    // The root sits at the window's origin, so layout and window coordinates agree. The point (50,
    // 120) lies inside the control, which spans x 10 to 110 and y 100 to 140, and outside both
    // siblings.
    tap(window.get(), { 50, 120 });
    EXPECT_EQ(journal().back(), "layout button");
    // The view was added to the window directly, so the tear-down, which only detaches the root
    // controller, would leave it there.
    root->removeFromSuperview();
}

TEST_F(ViewControllers, LayoutFaultsAreReportedNotThrown)
{
    // The reason is a fragment looked for in the error's description, so the wording around it can
    // change without breaking a case.
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    // A case holds one fault in otherwise valid input, so the reported reason can only come from
    // that fault. The button type 1.5 checks that a fraction is refused and not cut down to 1.
    const Case cases[] = {
        { "not JSON", "{", "not valid JSON" },
        { "no view", "{}", "\"view\" member" },
        { "unknown class", R"({"view": {"class": "NoSuchView"}})", "not a view class" },
        { "not a view", R"({"view": {"class": "NSString"}})", "not a view class" },
        { "bad frame", R"({"view": {"frame": [1, 2]}})", "array of 4 numbers" },
        { "unknown property", R"({"view": {"properties": {"bogus": 1}}})", "no property \"bogus\"" },
        { "wrong value kind", R"({"view": {"properties": {"hidden": "yes"}}})", "true or false" },
        { "bad colour", R"({"view": {"properties": {"backgroundColor": "red"}}})", "colour" },
        { "unknown outlet", R"({"view": {"outlet": "nowhere"}})", "outlet \"nowhere\"" },
        { "actions on a plain view", R"({"view": {"actions": [{"selector": "x:"}]}})", "only controls" },
        { "subviews not a list", R"({"view": {"subviews": 3}})", "must be an array" },
        { "type of a plain view", R"({"view": {"buttonType": 1}})", "only buttons have a type" },
        { "unknown button type", R"({"view": {"class": "UIButton", "buttonType": 9}})", "not a button type" },
        { "fractional button type", R"({"view": {"class": "UIButton", "buttonType": 1.5}})", "not a button type" },
        { "title of a label", R"({"view": {"class": "UILabel", "title": "OK"}})", "only buttons have a title" },
    };
    for (const Case& c : cases) {
        // A fresh owner per case keeps outlets or a view set by one layout from affecting the
        // next.
        auto owner = make<UIKitTestScreen>("owner");
        Ref<NSError> error;
        Ref<UIView> view;
        // The assignment sits inside the macro so that the result can still be examined
        // afterwards. The loader must return null and fill in the error, not throw.
        EXPECT_NO_THROW(view = UILayoutLoader::loadLayout(c.text, owner.get(), &error)) << c.name;
        EXPECT_FALSE(view) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->localizedDescription().find(c.reason), std::string::npos) << c.name << ": " << error->localizedDescription();
    }
    Ref<NSError> error;
    EXPECT_FALSE(UILayoutLoader::loadLayoutNamed("NoSuchLayout", nullptr, &error));
    ASSERT_TRUE(error);
}

TEST_F(ViewControllers, LifeCycleReachesDelegateAndObservers)
{
    UIApplication* application = UIApplication::sharedApplication();
    // Holds a strong reference to the old delegate while another one is installed, so that it can
    // be put back at the end.
    Ref<NSObject> previous(application->delegate());
    auto delegate = make<UIKitTestAppDelegate>();
    application->setDelegate(delegate.get());
    std::vector<std::string> posted;
    // The block captures posted by reference, so the observer has to be removed before the vector
    // goes out of scope. Passing the application as the object limits it to what the application
    // posts.
    Ref<NSObject> token = NSNotificationCenter::defaultCenter()->addObserverForName("", application, nullptr, [&](NSNotification* note) { posted.push_back(note->name()); });

    // Brings the application to a known active state first. The lines and notifications this
    // produces are thrown away, so the comparison covers just the trip to the background and back.
    application->becomeActive();
    journal().clear();
    posted.clear();
    application->enterBackground();
    EXPECT_EQ(application->applicationState(), UIApplicationStateBackground);
    application->enterForeground();
    EXPECT_EQ(application->applicationState(), UIApplicationStateActive);
    // Either direction takes two steps: resign, then background; foreground, then active. The
    // posted notifications must follow the same order as the delegate calls.
    EXPECT_EQ(journal(), (std::vector<std::string> { "willResignActive", "didEnterBackground", "willEnterForeground", "didBecomeActive" }));
    EXPECT_EQ(posted, (std::vector<std::string> { UIApplicationWillResignActiveNotification, UIApplicationDidEnterBackgroundNotification, UIApplicationWillEnterForegroundNotification, UIApplicationDidBecomeActiveNotification }));
    NSNotificationCenter::defaultCenter()->removeObserver(token.get());
    application->setDelegate(previous.get());
}

TEST_F(ViewControllers, ApplicationMainLaunchesTheDelegateAndRunsTheLoop)
{
    UIApplication* application = UIApplication::sharedApplication();
    Ref<NSObject> previous(application->delegate());
    // Starts from the inactive state, so that the launch has a change to active to report as
    // didBecomeActive.
    application->resignActive();
    // A delegate class that cannot be found ends the call with 1 instead of entering the loop. The
    // journal compared below shows that this attempt reached no test delegate.
    EXPECT_EQ(UIApplicationMain(0, nullptr, nullptr, "NoSuchDelegate"), 1);
    // The delegate is created from its class name, and its timer ends the loop, after which the
    // call returns 0. The delegate stays installed, as the check on its class name shows.
    EXPECT_EQ(UIApplicationMain(0, nullptr, nullptr, "UIKitTestAppDelegate"), 0);
    EXPECT_EQ(journal(), (std::vector<std::string> { "didFinishLaunching", "didBecomeActive" }));
    EXPECT_EQ(application->delegate()->isa()->name(), "UIKitTestAppDelegate");
    application->setDelegate(previous.get());
}

TEST_F(ViewControllers, DeviceIsConfigurableAndPostsOrientationChanges)
{
    UIDevice* device = UIDevice::currentDevice();
    std::string version = device->systemVersion();
    device->setSystemVersion("8.1");
    EXPECT_EQ(device->systemVersion(), "8.1");
    EXPECT_EQ(objc_cast<NSString>(device->valueForKey("systemVersion"))->UTF8String(), "8.1");
    device->setSystemVersion(version);

    int changes = 0;
    Ref<NSObject> token = NSNotificationCenter::defaultCenter()->addObserverForName(UIDeviceOrientationDidChangeNotification, nullptr, nullptr, [&](NSNotification*) { ++changes; });
    // The orientation changes while notifications are off, so nothing is posted. It also makes the
    // first switch to portrait below a real change.
    device->setOrientation(UIDeviceOrientationLandscapeLeft);
    EXPECT_EQ(changes, 0) << "not generating notifications";
    device->beginGeneratingDeviceOrientationNotifications();
    EXPECT_TRUE(device->isGeneratingDeviceOrientationNotifications());
    // Going from landscape to portrait posts once; setting portrait again changes nothing and
    // posts nothing, so the count is 1 and not 2.
    device->setOrientation(UIDeviceOrientationPortrait);
    device->setOrientation(UIDeviceOrientationPortrait);
    EXPECT_EQ(changes, 1);
    device->endGeneratingDeviceOrientationNotifications();
    NSNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(ViewControllers, ControllerLoadsItsViewFromANamedLayout)
{
    std::string folder = testing::TempDir() + "uikit-layouts";
    std::filesystem::create_directories(folder);
    {
        // The inner scope closes the stream, which flushes the file to disk before the loader
        // reads it.
        std::ofstream file(folder + "/UIKitTestLayout.json");
        file << R"({"view": {"frame": [0, 0, 320, 568], "properties": {"tag": 42}, "subviews": [{"frame": [1, 2, 3, 4], "outlet": "canvas"}]}})";
    }
    auto previous = UILayoutLoader::searchPaths();
    // The first folder does not exist, so the search has to carry on to the second. The earlier
    // paths are kept and set again at the end, as the setting is shared.
    UILayoutLoader::setSearchPaths({ "/nonexistent", folder });

    // The controller is given the name without the .json ending. Nothing is read until view() is
    // called, and viewDidLoad then runs as it does for a view made in code.
    auto controller = make<UIKitTestScreen>("named", "UIKitTestLayout");
    EXPECT_EQ(controller->view()->tag(), 42);
    ASSERT_TRUE(controller->canvas());
    EXPECT_EQ(controller->canvas()->frame(), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(journal(), std::vector<std::string> { "named didLoad" });

    // A plain UIViewController has no "canvas" variable, so the same file that worked above fails
    // here. Through a controller the fault surfaces as an exception, while a direct loadLayout
    // call returns it as an error.
    auto plain = make<UIViewController>("UIKitTestLayout");
    EXPECT_THROW(plain->view(), NSException) << "an outlet the owner lacks is a fault in the layout";

    auto missing = make<UIViewController>("NoSuchLayout");
    EXPECT_THROW(missing->view(), NSException) << "a missing layout is a programming error, as a missing nib is";
    UILayoutLoader::setSearchPaths(previous);
}

TEST_F(ViewControllers, URLsGoToTheReplaceableOpener)
{
    UIApplication* application = UIApplication::sharedApplication();
    EXPECT_FALSE(application->openURL("vitrello://nowhere")) << "no opener, nothing opens";
    std::vector<std::string> opened;
    // The opener captures opened by reference and is kept by the application, so it must be
    // cleared before the test ends. Its return value is what openURL: reports to the caller.
    application->setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(msgSend<bool>(application, "openURL:"_sel, std::string("vitrello://screen/3")));
    EXPECT_EQ(opened, std::vector<std::string> { "vitrello://screen/3" });
    application->setURLOpener(nullptr);
}
