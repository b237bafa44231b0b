/*
 * Checks the helpers that walk the view tree: searches by type in both directions, the rules for
 * whether a view is visible or can be interacted with, and the visible rectangle of a zooming
 * view. Most tests build a small tree in the fixture's window, ask one question and compare the
 * answer. Visibility depends on the whole chain of superviews, on what lies in front and on which
 * window is key, so tests that change the key window or the shared window's flags put them back
 * before they end.
 */
#include "BVHierarchyTestSupport.h"

#include "ClassBuilder.h"
#include "NSValue.h"
#include "Runtime.h"
#include "UIControl.h"
#include "UIScrollView+BVExtend.h"
#include "UIStatusBarWindow.h"
#include "UIView+BVHierarchy.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv_test;

namespace {

// Has the three properties the visible-rect rule reads by key.
class BVTestZoomingView : public UIView {
    OBJC_CLASS(BVTestZoomingView, UIView)
public:
    using UIView::UIView;
    CGPoint contentOffset() const { return m_offset; }
    void setContentOffset(CGPoint offset) { m_offset = offset; }
    CGFloat zoomScale() const { return m_zoom; }
    void setZoomScale(CGFloat zoom) { m_zoom = zoom; }
    // Publishes the two accessor pairs under the names by which they are looked up; a plain view
    // lacks these keys and gets a zero rectangle.
    static void describe(objc::ClassBuilder<BVTestZoomingView>& b)
    {
        b.property<&BVTestZoomingView::contentOffset, &BVTestZoomingView::setContentOffset>("contentOffset");
        b.property<&BVTestZoomingView::zoomScale, &BVTestZoomingView::setZoomScale>("zoomScale");
    }

private:
    CGPoint m_offset {};
    CGFloat m_zoom { 1 };
};
OBJC_IMPLEMENT_CLASS(BVTestZoomingView)

class BVHierarchyTest : public uikit_test::UIKitTest { };

// Turns the array into raw pointers so that content and order can be compared in one step. The
// pointers own nothing; the tests' own references keep the views alive.
std::vector<UIView*> viewsOf(NSArray* array)
{
    std::vector<UIView*> views;
    for (const Ref<NSObject>& object : *array)
        views.push_back(objc_cast<UIView>(object.get()));
    return views;
}

}

// The tree is outer with control1 and control2 as children, and control1 holds the plain view
// inControl, which in turn holds nested.
TEST_F(BVHierarchyTest, AncestorAndDescendantSearch)
{
    auto outer = addView(window.get(), CGRectMake(0, 0, 200, 200));
    auto control1 = make<UIControl>(CGRectMake(0, 0, 10, 10));
    outer->addSubview(control1.get());
    auto inControl = addView(control1.get(), CGRectMake(0, 0, 5, 5));
    auto nested = make<UIControl>(CGRectMake(0, 0, 5, 5));
    inControl->addSubview(nested.get());
    auto control2 = make<UIControl>(CGRectMake(20, 0, 10, 10));
    outer->addSubview(control2.get());

    // The search goes on below a match and through views that do not match: nested is found inside
    // control1 by way of inControl.
    EXPECT_EQ(viewsOf(BVHierarchy::bvSubviewsOfType(outer.get(), UIControl::staticClass()).get()),
        (std::vector<UIView*> { control1.get(), nested.get(), control2.get() }))
        << "pre-order, siblings back to front";
    EXPECT_EQ(viewsOf(BVHierarchy::bvSubviewsOfType(control1.get(), UIControl::staticClass()).get()),
        (std::vector<UIView*> { control1.get(), nested.get() }))
        << "the receiver first";
    // No match gives an empty array, while the two searches for a single view give null.
    EXPECT_EQ(BVHierarchy::bvSubviewsOfType(outer.get(), UIWindow::staticClass())->count(), 0u);

    EXPECT_EQ(BVHierarchy::bvFirstSubviewOfType(outer.get(), UIView::staticClass()), outer.get());
    EXPECT_EQ(BVHierarchy::bvFirstSubviewOfType(outer.get(), UIControl::staticClass()), control1.get());
    EXPECT_EQ(BVHierarchy::bvFirstSubviewOfType(outer.get(), UIWindow::staticClass()), nullptr);

    // The upward search starts with the receiver itself, so a control is its own nearest control.
    EXPECT_EQ(BVHierarchy::bvSuperviewOfType(nested.get(), UIControl::staticClass()), nested.get());
    EXPECT_EQ(BVHierarchy::bvSuperviewOfType(inControl.get(), UIControl::staticClass()), control1.get());
    EXPECT_EQ(BVHierarchy::bvSuperviewOfType(inControl.get(), UIWindow::staticClass()), window.get());
    EXPECT_EQ(BVHierarchy::bvSuperviewOfType(outer.get(), UIControl::staticClass()), nullptr);
}

TEST_F(BVHierarchyTest, VisibilityRules)
{
    struct Case {
        const char* name;
        std::function<void(UIView* button, UIView* container)> arrange;
        bool visible;
    };
    // Hands back the added view so that a case can go on to change its alpha, visibility or
    // interaction.
    auto cover = [](UIView* container, CGRect frame) { return addView(container, frame); };
    // The button covers x 100 to 150 and y 100 to 130 in the window. An overlay hides it only by
    // covering all of it: one that ends at x 125 leaves the right half free. A frame starting at x
    // -60 ends at -10, outside the window, while one starting at -49 ends at 1 and still shows one
    // point.
    const Case cases[] = {
        { "plain", [](UIView*, UIView*) {}, true },
        { "opaque overlay in front", [&](UIView*, UIView* c) { cover(c, c->bounds()); }, false },
        { "overlay without interaction", [&](UIView*, UIView* c) { cover(c, c->bounds())->setUserInteractionEnabled(false); }, true },
        { "overlay with alpha 0", [&](UIView*, UIView* c) { cover(c, c->bounds())->setAlpha(0); }, true },
        { "hidden overlay", [&](UIView*, UIView* c) { cover(c, c->bounds())->setHidden(true); }, true },
        { "overlay over half the button", [&](UIView*, UIView* c) { cover(c, CGRectMake(0, 0, 125, 300)); }, true },
        { "overlay exactly the button's rect", [&](UIView*, UIView* c) { cover(c, CGRectMake(100, 100, 50, 30)); }, false },
        { "overlay behind the button", [&](UIView* b, UIView* c) { c->insertSubviewBelowSubview(make<UIView>(c->bounds()).get(), b); }, true },
        { "alpha 0.005", [](UIView* b, UIView*) { b->setAlpha(0.005); }, true },
        { "alpha 0", [](UIView* b, UIView*) { b->setAlpha(0); }, false },
        { "hidden", [](UIView* b, UIView*) { b->setHidden(true); }, false },
        { "hidden superview", [](UIView*, UIView* c) { c->setHidden(true); }, false },
        { "transparent superview", [](UIView*, UIView* c) { c->setAlpha(0); }, false },
        { "wholly outside the window", [](UIView* b, UIView*) { b->setFrame(CGRectMake(-60, 100, 50, 30)); }, false },
        { "one point inside the window", [](UIView* b, UIView*) { b->setFrame(CGRectMake(-49, 100, 50, 30)); }, true },
        { "clipped by its superview", [](UIView* b, UIView* c) {
            // The button now starts at the container's right edge, 250, and would be clipped away
            // entirely. It still counts as visible because it is inside the 320 point wide window;
            // the rules do not look at clipping.
            c->setClipsToBounds(true);
            b->setFrame(CGRectMake(250, 100, 50, 30));
        }, true },
        { "superview covered in the window", [&](UIView*, UIView* c) { cover(c->superview(), CGRectMake(0, 0, 320, 568)); }, false },
    };
    for (const Case& c : cases) {
        auto container = addView(window.get(), CGRectMake(0, 0, 250, 300));
        auto button = make<UIControl>(CGRectMake(100, 100, 50, 30));
        container->addSubview(button.get());
        c.arrange(button.get(), container.get());
        EXPECT_EQ(BVHierarchy::bvIsVisible(button.get()), c.visible) << c.name;
        // Loops over a copy of the list, since removing a view changes the list being walked.
        // Emptying the window also takes out the overlay that one case adds beside the container.
        for (auto& view : std::vector<Ref<UIView>>(window->subviewList()))
            view->removeFromSuperview();
    }
}

TEST_F(BVHierarchyTest, VisibilityFollowsTheKeyWindow)
{
    auto alert = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    alert->setWindowLevel(UIWindowLevelAlert);
    // Showing the window does not make it key, and that is the state the next checks need.
    alert->setHidden(false);
    auto label = addView(alert.get(), CGRectMake(10, 10, 100, 20));
    EXPECT_FALSE(BVHierarchy::bvIsVisible(label.get())) << "a window that is not key";
    EXPECT_FALSE(BVHierarchy::bvIsVisible(alert.get()));
    EXPECT_TRUE(BVHierarchy::bvIsVisible(window.get()));

    // The status bar's window goes on with the remaining rules.
    UIStatusBarWindow* statusBar = UIApplication::sharedApplication()->statusBarWindow();
    // This window is not key either, yet its item counts as visible; hiding the item shows that
    // the other rules still apply there.
    auto item = addView(statusBar, CGRectMake(0, 0, 20, 20));
    EXPECT_TRUE(BVHierarchy::bvIsVisible(item.get()));
    item->setHidden(true);
    EXPECT_FALSE(BVHierarchy::bvIsVisible(item.get()));
    item->removeFromSuperview();

    // A view in no window is not visible, even though nothing hides or covers it.
    auto detached = make<UIView>(CGRectMake(0, 0, 10, 10));
    EXPECT_FALSE(BVHierarchy::bvIsVisible(detached.get()));

    alert->makeKeyWindow();
    EXPECT_TRUE(BVHierarchy::bvIsVisible(label.get()));
    EXPECT_FALSE(BVHierarchy::bvIsVisible(window.get()));
    // Gives key status back to the fixture's window before the alert window is hidden.
    window->makeKeyWindow();
    alert->setHidden(true);
}

TEST_F(BVHierarchyTest, TextEffectsWindowGoesOnWithTheRules)
{
    // Looked up by name at run time because the class may be absent; the test is then skipped
    // rather than failed.
    Class* textEffects = NSClassFromString("UITextEffectsWindow");
    auto keyboardWindow = textEffects ? objc_cast<UIWindow>(textEffects->createInstance()) : nullptr;
    if (!keyboardWindow)
        GTEST_SKIP() << "the platform has no keyboard window yet";
    keyboardWindow->setFrame(CGRectMake(0, 0, 320, 568));
    keyboardWindow->setHidden(false);
    auto key = addView(keyboardWindow.get(), CGRectMake(0, 300, 20, 20));
    // The keyboard window was never made key, so like the status bar's window it is exempt from
    // the key window rule.
    EXPECT_TRUE(BVHierarchy::bvIsVisible(key.get()));
    keyboardWindow->setHidden(true);
}

TEST_F(BVHierarchyTest, Interactivity)
{
    auto outer = addView(window.get(), CGRectMake(0, 0, 100, 100));
    auto inner = addView(outer.get(), CGRectMake(0, 0, 10, 10));
    EXPECT_TRUE(BVHierarchy::bvIsInteractive(inner.get()));
    outer->setUserInteractionEnabled(false);
    // The inner view's own flag is still on; a single ancestor with interaction off is enough to
    // block it.
    EXPECT_FALSE(BVHierarchy::bvIsInteractive(inner.get()));
    EXPECT_TRUE(BVHierarchy::bvIsInteractive(window.get()));
    window->setUserInteractionEnabled(false);
    EXPECT_FALSE(BVHierarchy::bvIsInteractive(window.get()));
    // The window comes from the base fixture, so its flag is put back.
    window->setUserInteractionEnabled(true);
}

TEST_F(BVHierarchyTest, VisibleRectOfAScrollView)
{
    struct Case {
        CGFloat zoom;
        CGRect expected;
    };
    // Above zoom 1 the offset and size are divided by the zoom: at 2, offset (100, 50) becomes
    // (50, 25) and 320 by 480 becomes 160 by 240. At 1 and below they are taken as they are, so
    // 0.5 does not enlarge the rectangle.
    const Case cases[] = {
        { 2, CGRectMake(50, 25, 160, 240) },
        { 1, CGRectMake(100, 50, 320, 480) },
        { 0.5, CGRectMake(100, 50, 320, 480) },
    };
    for (const Case& c : cases) {
        auto scroll = make<BVTestZoomingView>(CGRectMake(0, 0, 320, 480));
        scroll->setContentOffset({ 100, 50 });
        scroll->setZoomScale(c.zoom);
        EXPECT_TRUE(CGRectEqualToRect(BVExtend::bvVisibleRect(scroll.get()), c.expected)) << "zoom " << c.zoom;
    }
    auto plain = make<UIView>(CGRectMake(0, 0, 10, 10));
    EXPECT_TRUE(CGRectEqualToRect(BVExtend::bvVisibleRect(plain.get()), CGRectZero)) << "a view without the keys";
}
