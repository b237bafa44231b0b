/*
 * Checks views, responders, windows and the screen against exact geometry, mostly on small
 * hierarchies built inside the test. Points go down through hit testing and are converted between
 * views, and the expected numbers follow from frames, bounds origins and transforms. Several
 * checks repeat a C++ call as a runtime message or a key lookup, since both routes must give the
 * same answer. The key window, the window list and the first responder belong to the whole
 * process, so the tests that use them hide, remove or resign what they showed. Small UIView
 * subclasses supply what a plain view lacks: accepting first responder status and counting layout
 * passes.
 */
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIColor.h"
#include "UIControl.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIStatusBarWindow.h"
#include "UIView.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace uikit_test;

namespace {

// Compares with a tolerance because rotations by fractions of pi leave rounding errors that exact
// equality would reject. The text names the step when one test checks several points.
void expectPoint(CGPoint actual, CGPoint expected, const std::string& what = {})
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// The caller gets its own reference besides the one the superview holds, so the view outlives
// removal from the hierarchy. A null superview leaves it detached.
Ref<UIView> viewAt(CGRect frame, UIView* superview)
{
    auto view = make<UIView>(frame);
    if (superview)
        superview->addSubview(view.get());
    return view;
}

}

TEST(UIView, GeometryIsTheLayers)
{
    auto view = make<UIView>(CGRectMake(10, 20, 100, 50));
    // The layer's position is the centre of the frame: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45. The
    // view's center must read the same value.
    EXPECT_EQ(view->layer()->position(), CGPointMake(60, 45));
    EXPECT_EQ(view->center(), CGPointMake(60, 45));
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 100, 50));

    view->setBounds(CGRectMake(5, 5, 100, 50));
    EXPECT_EQ(view->frame(), CGRectMake(10, 20, 100, 50)) << "a bounds origin scrolls the content, not the frame";

    view->setTransform(CGAffineTransformMakeScale(2, 2));
    // Scaling works about the centre, which stays at (60, 45). The size doubles to 200 by 100, so
    // the origin moves to 60 - 100 = -40 and 45 - 50 = -5.
    EXPECT_EQ(view->frame(), CGRectMake(-40, -5, 200, 100));
    EXPECT_EQ(view->center(), CGPointMake(60, 45));

    view->setAlpha(0.5);
    EXPECT_FLOAT_EQ(view->layer()->opacity(), 0.5f);
    view->setHidden(true);
    EXPECT_TRUE(view->layer()->isHidden());
    view->setClipsToBounds(true);
    EXPECT_TRUE(view->layer()->masksToBounds());
    view->setBackgroundColor(UIColor::redColor().get());
    EXPECT_TRUE(view->layer()->backgroundColor()->isEqual(UIColor::redColor()->CGColor()));
}

TEST(UIView, SubviewLayersFollowSubviewOrder)
{
    auto root = make<UIView>(CGRectMake(0, 0, 100, 100));
    // This layer belongs to no view. It sits among the sublayers to show that reordering views
    // copes with foreign layers, and it is skipped when the view layers are collected.
    auto extra = CALayer::layer();
    root->layer()->addSublayer(extra);
    auto a = viewAt(CGRectMake(0, 0, 10, 10), root.get());
    auto b = viewAt(CGRectMake(0, 0, 10, 10), root.get());
    auto c = make<UIView>();
    root->insertSubviewAtIndex(c.get(), 0);
    // The order goes from a, b to c, a, b after the insertion at 0, and to c, b, a once a is
    // brought to the front. Later entries are drawn on top, so the layers must follow the same
    // order.
    root->bringSubviewToFront(a.get());

    ASSERT_EQ(root->subviewList().size(), 3u);
    EXPECT_EQ(root->subviewList()[0], c);
    EXPECT_EQ(root->subviewList()[1], b);
    EXPECT_EQ(root->subviewList()[2], a);
    std::vector<CALayer*> viewLayers;
    for (auto& layer : root->layer()->sublayers()) {
        if (layer != extra)
            viewLayers.push_back(layer.get());
    }
    EXPECT_EQ(viewLayers, (std::vector<CALayer*> { c->layer(), b->layer(), a->layer() }));

    // Removal has to detach the layer along with the view; otherwise the view would still be drawn
    // while no longer in the hierarchy.
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->layer()->superlayer(), nullptr);
    EXPECT_EQ(root->subviewList().size(), 2u);

    // Root already contains a, so this would close a loop in the tree. The call leaves root where
    // it was, without a superview.
    a->addSubview(root.get());
    EXPECT_EQ(root->superview(), nullptr) << "a view cannot become its own descendant";
}

TEST(UIView, PropertiesReadableByTheirPlatformNames)
{
    auto view = make<UIView>(CGRectMake(1, 2, 3, 4));
    view->setTag(7);
    view->setMultipleTouchEnabled(true);
    // A key can differ from its getter, as "hidden" does from "isHidden", so both are listed. The
    // type is the runtime encoding: d for double, B for bool, q for a 64-bit integer, with
    // structures spelt out by member.
    struct Case {
        const char* key;
        const char* getter;
        const char* type;
    };
    const Case cases[] = {
        { "frame", "frame", "{CGRect={CGPoint=dd}{CGSize=dd}}" },
        { "bounds", "bounds", "{CGRect={CGPoint=dd}{CGSize=dd}}" },
        { "center", "center", "{CGPoint=dd}" },
        { "transform", "transform", "{CGAffineTransform=dddddd}" },
        { "hidden", "isHidden", "B" },
        { "alpha", "alpha", "d" },
        { "userInteractionEnabled", "isUserInteractionEnabled", "B" },
        { "tag", "tag", "q" },
        { "clipsToBounds", "clipsToBounds", "B" },
        { "backgroundColor", "backgroundColor", "@\"UIColor\"" },
        { "contentScaleFactor", "contentScaleFactor", "d" },
        { "opaque", "isOpaque", "B" },
        { "multipleTouchEnabled", "isMultipleTouchEnabled", "B" },
        { "exclusiveTouch", "isExclusiveTouch", "B" },
        { "autoresizesSubviews", "autoresizesSubviews", "B" },
        { "clearsContextBeforeDrawing", "clearsContextBeforeDrawing", "B" },
        { "contentStretch", "contentStretch", "{CGRect={CGPoint=dd}{CGSize=dd}}" },
    };
    for (const Case& c : cases) {
        const objc::Property* property = UIView::staticClass()->property(c.key);
        // Stops the test when a property is missing, because the lines below read through the
        // pointer.
        ASSERT_NE(property, nullptr) << c.key;
        EXPECT_EQ(std::string(sel_getName(property->getter)), c.getter) << c.key;
        EXPECT_EQ(property->type, c.type) << c.key;
        EXPECT_NO_THROW(view->valueForKey(c.key)) << c.key;
    }
    EXPECT_EQ(objc_cast<NSNumber>(view->valueForKey("tag"))->longLongValue(), 7);
    EXPECT_TRUE(objc_cast<NSNumber>(view->valueForKey("multipleTouchEnabled"))->boolValue());
    CGRect frame {};
    // A structure comes back boxed in an NSValue. getValue copies it out and returns false if the
    // box does not hold a CGRect, so the result is checked before the frame is compared.
    ASSERT_TRUE(objc_cast<NSValue>(view->valueForKey("frame"))->getValue(frame));
    EXPECT_EQ(frame, CGRectMake(1, 2, 3, 4));
}

TEST(UIView, HitTestRules)
{
    // A 200 × 200 root with one child at (50, 50, 100, 100) under a per-case change.
    struct Case {
        const char* name;
        std::function<void(UIView*)> change;
        CGPoint point;
        bool hitsChild;
        bool hitsRoot;
    };
    // The child's centre is (100, 100). Scaled by 2 it covers 0 to 200, so (10, 10) hits. Rotated
    // by 45 degrees it reaches about 70.7 along each axis: (52, 52) is off by 48 + 48 = 96 and
    // misses, while (100, 35) is off by 65 and hits. With the bounds origin at x = 40, (60, 60)
    // becomes (50, 10), still inside the bounds.
    const Case cases[] = {
        { "inside", [](UIView*) { }, { 60, 60 }, true, true },
        { "outside the child", [](UIView*) { }, { 10, 10 }, false, true },
        { "outside the root", [](UIView*) { }, { 250, 10 }, false, false },
        { "hidden", [](UIView* v) { v->setHidden(true); }, { 60, 60 }, false, true },
        { "interaction off", [](UIView* v) { v->setUserInteractionEnabled(false); }, { 60, 60 }, false, true },
        { "alpha 0.005", [](UIView* v) { v->setAlpha(0.005); }, { 60, 60 }, false, true },
        { "alpha 0.01", [](UIView* v) { v->setAlpha(0.01); }, { 60, 60 }, true, true },
        { "scaled by 2 about its centre", [](UIView* v) { v->setTransform(CGAffineTransformMakeScale(2, 2)); }, { 10, 10 }, true, true },
        { "rotated 45 degrees: corner of the old frame", [](UIView* v) { v->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4)); }, { 52, 52 }, false, true },
        { "rotated 45 degrees: tip of the diamond", [](UIView* v) { v->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4)); }, { 100, 35 }, true, true },
        { "bounds origin shifts the grandchild", [](UIView* v) { v->setBounds(CGRectMake(40, 0, 100, 100)); }, { 60, 60 }, true, true },
    };
    for (const Case& c : cases) {
        // The hierarchy is rebuilt for every case, so a hidden or rotated child does not carry
        // over to the next one.
        auto root = make<UIView>(CGRectMake(0, 0, 200, 200));
        auto child = viewAt(CGRectMake(50, 50, 100, 100), root.get());
        c.change(child.get());
        UIView* hit = root->hitTest(c.point, nullptr);
        // A child hit takes precedence, since cases that hit the child also have hitsRoot set. The
        // root is the expected answer when the child declines the point, and null when the root
        // does too.
        if (c.hitsChild)
            EXPECT_EQ(hit, child.get()) << c.name;
        else if (c.hitsRoot)
            EXPECT_EQ(hit, root.get()) << c.name;
        else
            EXPECT_EQ(hit, nullptr) << c.name;
    }
}

TEST(UIView, HitTestPrefersTheFrontmostAndDescends)
{
    auto root = make<UIView>(CGRectMake(0, 0, 200, 200));
    auto back = viewAt(CGRectMake(0, 0, 100, 100), root.get());
    auto front = viewAt(CGRectMake(50, 50, 100, 100), root.get());
    auto inner = viewAt(CGRectMake(10, 10, 20, 20), front.get());
    // The point (55, 55) lies in both siblings, and the one added later wins. In its coordinates
    // it is (5, 5), short of inner, which starts at 10. The next point, (65, 65), becomes (15, 15)
    // and so lands in inner.
    EXPECT_EQ(root->hitTest({ 55, 55 }, nullptr), front.get());
    EXPECT_EQ(root->hitTest({ 65, 65 }, nullptr), inner.get());
    EXPECT_EQ(root->hitTest({ 20, 20 }, nullptr), back.get());
    // A subview outside its superview's bounds is not reached.
    auto stray = viewAt(CGRectMake(300, 0, 10, 10), back.get());
    EXPECT_EQ(root->hitTest({ 305, 5 }, nullptr), nullptr);
    // Sent through the runtime, as the agent does.
    EXPECT_EQ(msgSend<Ref<UIView>>(root.get(), "hitTest:withEvent:"_sel, CGPointMake(65, 65), static_cast<NSObject*>(nullptr)), inner);
}

TEST(UIView, ConvertsBetweenNestedAndTransformedViews)
{
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto outer = viewAt(CGRectMake(100, 200, 100, 100), window.get());
    auto inner = viewAt(CGRectMake(10, 20, 50, 50), outer.get());

    // Offsets add up on the way out: 5 + 10 + 100 = 115 and 5 + 20 + 200 = 225. A null view stands
    // for the window in both directions.
    expectPoint(inner->convertPointToView({ 5, 5 }, nullptr), { 115, 225 }, "to the window");
    expectPoint(inner->convertPointFromView({ 115, 225 }, nullptr), { 5, 5 }, "from the window");
    expectPoint(outer->convertPointFromView({ 5, 5 }, inner.get()), { 15, 25 }, "to the superview");
    EXPECT_EQ(inner->convertRectToView(CGRectMake(0, 0, 10, 10), window.get()), CGRectMake(110, 220, 10, 10));

    // Moving the bounds origin down by 50 shifts the content up by 50, so y drops from 225 to 175
    // while x stays.
    outer->setBounds(CGRectMake(0, 50, 100, 100));
    expectPoint(inner->convertPointToView({ 5, 5 }, nullptr), { 115, 175 }, "a bounds origin scrolls the content");

    // Puts the bounds origin back first, so the rotation checks below do not mix in the scroll
    // offset.
    outer->setBounds(CGRectMake(0, 0, 100, 100));
    outer->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 2));
    // Rotated a quarter turn about its centre (150, 250): local (x, y) → (200 - y, 200 + x).
    expectPoint(outer->convertPointToView({ 0, 0 }, nullptr), { 200, 200 }, "rotated corner");
    // The inner origin is (10, 20) in outer, which the rotation takes to (200 - 20, 200 + 10) =
    // (180, 210).
    expectPoint(inner->convertPointToView({ 0, 0 }, nullptr), { 180, 210 }, "inside a rotated view");
    CGPoint back = inner->convertPointFromView(inner->convertPointToView({ 7, 3 }, nullptr), nullptr);
    expectPoint(back, { 7, 3 }, "round trip");
    // In outer the rectangle spans y 20 to 70, which the quarter turn maps to x 130 to 180. A
    // rectangle converts to the box around its turned corners, so the left edge is 130, where the
    // origin corner alone would give 180.
    CGRect box = inner->convertRectToView(CGRectMake(0, 0, 50, 50), nullptr);
    EXPECT_NEAR(box.origin.x, 130, 1e-9);
    EXPECT_NEAR(box.size.width, 50, 1e-9);

    // Views in two windows convert through the screen.
    auto other = make<UIWindow>(CGRectMake(0, 100, 320, 100));
    auto label = viewAt(CGRectMake(10, 10, 20, 20), other.get());
    // The label is at (10, 10) in a window whose own origin is (0, 100), which makes (10, 110) on
    // the screen. The target window starts at the screen's origin, so the value stays the same
    // there.
    expectPoint(label->convertPointToView({ 0, 0 }, window.get()), { 10, 110 }, "across windows");
}

TEST(UIView, AutoresizingFollowsTheMask)
{
    auto root = make<UIView>(CGRectMake(0, 0, 100, 100));
    auto fill = viewAt(CGRectMake(10, 10, 80, 80), root.get());
    fill->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto pinned = viewAt(CGRectMake(70, 70, 20, 20), root.get());
    pinned->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleTopMargin);
    auto fixed = viewAt(CGRectMake(10, 10, 20, 20), root.get());

    // The root grows by 100 in width and 50 in height. Flexible sizes absorb that, 80 to 180 and
    // 80 to 130; flexible left and top margins move the origin instead, 70 to 170 and 70 to 120.
    // Without a mask the frame stays put.
    root->setFrame(CGRectMake(0, 0, 200, 150));
    EXPECT_EQ(fill->frame(), CGRectMake(10, 10, 180, 130));
    EXPECT_EQ(pinned->frame(), CGRectMake(170, 120, 20, 20));
    EXPECT_EQ(fixed->frame(), CGRectMake(10, 10, 20, 20));
}

TEST(UIResponder, NextResponderChainOrder)
{
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto controller = make<UIViewController>();
    auto navigation = make<UINavigationController>(controller.get());
    window->setRootViewController(navigation.get());
    auto button = make<UIControl>(CGRectMake(0, 0, 10, 10));
    controller->view()->addSubview(button.get());

    std::vector<std::string> chain;
    // Follows nextResponder until it returns null. A controller comes right after its own view and
    // before that view's superview, so the chain goes up through both controllers before it
    // reaches the window and the application.
    for (UIResponder* responder = button.get(); responder; responder = responder->nextResponder())
        chain.push_back(responder->isa()->name());
    EXPECT_EQ(chain, (std::vector<std::string> { "UIControl", "UIView", "UIViewController", "UIView", "UINavigationController", "UIWindow", "UIApplication" }));
    EXPECT_EQ(msgSend<Ref<NSObject>>(button.get(), "nextResponder"_sel).get(), controller->view());
    // Releases the controllers from the window before the local references go away.
    window->setRootViewController(nullptr);
}

namespace {

// A plain UIView refuses to become first responder, so this subclass accepts in order to have
// something to move the status between.
class UIKitTestField : public UIView {
    OBJC_CLASS(UIKitTestField, UIView)
public:
    bool canBecomeFirstResponder() const override { return true; }
};
OBJC_IMPLEMENT_CLASS(UIKitTestField)

int g_becomeCalls = 0;
// Counts the call and passes it on. The message looks as if it calls itself, but once the two
// methods are exchanged that selector leads to the original implementation. Calling it before the
// exchange would recurse without end.
bool countingBecome(NSObject* self, SEL)
{
    ++g_becomeCalls;
    return msgSend<bool>(self, "uikittest_becomeFirstResponder"_sel);
}

}

TEST(UIResponder, FirstResponderGoesThroughTheRuntime)
{
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto field = make<UIKitTestField>();
    auto other = make<UIKitTestField>();
    auto plain = make<UIView>();
    window->addSubview(field.get());
    window->addSubview(other.get());

    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    // One first responder exists at a time, so a second field taking the status must take it from
    // the first.
    EXPECT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder()) << "the previous first responder resigns";

    Class* cls = UIKitTestField::staticClass();
    // The method has to be added before it can be exchanged. The encoding "B@:" describes a bool
    // result with the object and the selector as arguments, matching countingBecome.
    ASSERT_TRUE(class_addMethod(cls, "uikittest_becomeFirstResponder"_sel, objc::imp(&countingBecome), "B@:"));
    ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "becomeFirstResponder"_sel, "uikittest_becomeFirstResponder"_sel, nullptr));
    g_becomeCalls = 0;
    // An ordinary C++ call must land in the replacement, once, and still succeed through the
    // original. This is what lets methods swapped at run time take effect for native callers.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(g_becomeCalls, 1);
    // Exchanging the same pair again restores the original order, so later calls on the class
    // bypass the counter.
    ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "becomeFirstResponder"_sel, "uikittest_becomeFirstResponder"_sel, nullptr));

    // The field took the status back in the counted call, so removing it leaves no first responder
    // at all.
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder()) << "leaving the window resigns";
    EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
}

TEST(UIWindow, KeyWindowAndApplicationWindows)
{
    UIApplication* application = UIApplication::sharedApplication();
    auto normal = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto alert = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    alert->setWindowLevel(UIWindowLevelAlert);
    // This window is never shown, so it must be absent from the list, which is expected to hold
    // two entries.
    auto hidden = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    // The alert window is shown first on purpose: it still has to be listed last, which proves
    // that the list is ordered by level and not by time. The key status goes the other way, to the
    // window made key last.
    alert->makeKeyAndVisible();
    normal->makeKeyAndVisible();

    auto windows = application->windowList();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], normal) << "lower levels first";
    EXPECT_EQ(windows[1], alert);
    EXPECT_EQ(application->keyWindow(), normal.get());
    EXPECT_TRUE(normal->isKeyWindow());
    EXPECT_FALSE(alert->isKeyWindow());

    // The status bar has a window of its own that is reachable by key but left out of the public
    // window list, so code that walks the list does not meet it.
    Ref<NSObject> statusBar = application->valueForKey("_statusBarWindow");
    ASSERT_TRUE(statusBar);
    EXPECT_EQ(statusBar->isa()->name(), "UIStatusBarWindow");
    EXPECT_EQ(NSClassFromString("UIStatusBarWindow"), statusBar->isa());
    EXPECT_FALSE(application->windows()->containsObject(statusBar.get()));
    EXPECT_EQ(objc_cast<UIWindow>(statusBar.get())->windowLevel(), UIWindowLevelStatusBar);

    // The application outlives the test, so the key status is given up and both windows are hidden
    // before they are released.
    normal->resignKeyWindow();
    normal->setHidden(true);
    alert->setHidden(true);
    EXPECT_EQ(application->keyWindow(), nullptr);
}

TEST(UIScreen, MainScreenIsAPortraitPhoneAtScaleTwo)
{
    UIScreen* screen = UIScreen::mainScreen();
    EXPECT_EQ(screen->bounds(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(screen->scale(), 2);
    // Sends the message to the class itself, so it covers the class method, and expects the very
    // same object as the C++ call.
    EXPECT_EQ(msgSend<Ref<NSObject>>(UIScreen::staticClass(), "mainScreen"_sel).get(), screen);
}

namespace {

class UIKitTestLayoutView : public UIView {
    OBJC_CLASS(UIKitTestLayoutView, UIView)
public:
    using UIView::UIView;
    // Counts the passes and gives the first subview the left half of the bounds, so a test can
    // tell both how often layout ran and which size it saw. The check for an empty list is needed
    // because front() on one is undefined.
    void layoutSubviews() override
    {
        ++layouts;
        if (!subviewList().empty())
            subviewList().front()->setFrame(CGRectMake(0, 0, bounds().size.width / 2, bounds().size.height));
    }
    int layouts { 0 };
};
OBJC_IMPLEMENT_CLASS(UIKitTestLayoutView)

}

TEST(UIView, LayoutRunsOnceWhenNeededAndBeforeTouchesArrive)
{
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    auto container = make<UIKitTestLayoutView>(CGRectMake(0, 0, 100, 100));
    auto half = make<UIView>();
    container->addSubview(half.get());
    window->addSubview(container.get());
    // A new view starts out marked for layout, so the first call runs a pass and clears the mark.
    // The second call finds nothing to do and the count stays at 1.
    container->layoutIfNeeded();
    EXPECT_EQ(container->layouts, 1) << "a new view lays out once";
    container->layoutIfNeeded();
    EXPECT_EQ(container->layouts, 1);

    container->setFrame(CGRectMake(0, 0, 200, 100));
    EXPECT_EQ(container->layouts, 1) << "resizing only marks the view";
    // Sending an event lays out marked views before it delivers touches, so handlers see current
    // frames. The pass uses the new width, 200 / 2 = 100, where the first one gave the subview 50.
    window->sendEvent(UIApplication::sharedApplication()->touchesEvent());
    EXPECT_EQ(container->layouts, 2) << "dispatch lays out first";
    EXPECT_EQ(half->frame(), CGRectMake(0, 0, 100, 100));
}
