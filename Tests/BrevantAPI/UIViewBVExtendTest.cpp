/*
 * Checks which views the recording agent takes notice of and how it names and finds them. Small
 * view classes, two of them registered under platform names, are placed in windows and passed to
 * the recordable test, the identifier search, the controller path and the agent's own hit test.
 * The same exclusion shows up in several of these: a breadcrumb view is not recordable, is not
 * entered by the search and is passed over by the hit test.
 */
#include "BVHierarchyTestSupport.h"

#include "BVQueryHelper.h"
#include "ClassBuilder.h"
#include "StringFormat.h"
#include "UINavigationController.h"
#include "UIView+BVExtend.h"
#include "UIViewController.h"

#include <gtest/gtest.h>

using namespace bv_test;

// Stand-ins for private platform classes the rules know by name; the
// platform has neither.
class BVTestClassicWindow : public UIWindow {
    OBJC_CLASS_NAMED(BVTestClassicWindow, "UIClassicWindow", UIWindow)
public:
    using UIWindow::UIWindow;
};
OBJC_IMPLEMENT_CLASS(BVTestClassicWindow)

class BVTestBreadcrumbView : public UIView {
    OBJC_CLASS_NAMED(BVTestBreadcrumbView, "UIStatusBarBreadcrumbItemView", UIView)
public:
    using UIView::UIView;
};
OBJC_IMPLEMENT_CLASS(BVTestBreadcrumbView)

class BVTestBreadcrumbSubclass : public BVTestBreadcrumbView {
    // Registered under a name of its own, so a rule that compared class names alone would miss it;
    // the test needs one that accepts subclasses.
    OBJC_CLASS(BVTestBreadcrumbSubclass, BVTestBreadcrumbView)
public:
    using BVTestBreadcrumbView::BVTestBreadcrumbView;
};
OBJC_IMPLEMENT_CLASS(BVTestBreadcrumbSubclass)

class BVTestTableController : public UIViewController {
    OBJC_CLASS(BVTestTableController, UIViewController)
};
OBJC_IMPLEMENT_CLASS(BVTestTableController)

namespace {

// An identifier is the view's address printed with %p. It therefore names a view only while that
// view is alive, and both sides must format it the same way.
std::string identifierOf(UIView* view)
{
    return objc::format("%p", static_cast<const void*>(view));
}

class BVExtendTest : public uikit_test::UIKitTest { };

}

TEST_F(BVExtendTest, ClassicWindowAndBreadcrumbAreNotRecordable)
{
    auto classic = make<BVTestClassicWindow>(CGRectMake(0, 0, 320, 568));
    auto inClassic = addView(classic.get(), CGRectMake(0, 0, 10, 10));
    auto breadcrumb = make<BVTestBreadcrumbSubclass>(CGRectMake(0, 0, 50, 20));
    window->addSubview(breadcrumb.get());
    auto inBreadcrumb = addView(breadcrumb.get(), CGRectMake(0, 0, 10, 10));
    auto plain = addView(window.get(), CGRectMake(0, 100, 10, 10));

    EXPECT_FALSE(BVExtend::isRecordable(classic.get()));
    // For the classic window the rule looks at the window a view is in, so a plain view inside it
    // is excluded as well.
    EXPECT_FALSE(BVExtend::isRecordable(inClassic.get()));
    EXPECT_FALSE(BVExtend::isRecordable(breadcrumb.get())) << "a subclass of the breadcrumb counts";
    EXPECT_TRUE(BVExtend::isRecordable(inBreadcrumb.get())) << "only the breadcrumb itself is tested";
    EXPECT_TRUE(BVExtend::isRecordable(plain.get()));
    EXPECT_TRUE(BVExtend::isRecordable(window.get()));

    // The identifier search does not enter the breadcrumb's subtree.
    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier(identifierOf(inBreadcrumb.get())), nullptr);
    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier(identifierOf(plain.get())), plain.get());
}

TEST_F(BVExtendTest, FindViewWithIdentifier)
{
    auto outer = addView(window.get(), CGRectMake(0, 0, 100, 100));
    auto inner = addView(outer.get(), CGRectMake(0, 0, 10, 10));
    auto other = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    other->setHidden(false);
    auto inOther = addView(other.get(), CGRectMake(0, 0, 10, 10));

    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier(identifierOf(inner.get())), inner.get());
    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier(identifierOf(window.get())), window.get());
    // This window is shown but not made key, so the search has to cover more than the key window.
    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier(identifierOf(inOther.get())), inOther.get());
    // Well formed as an address, yet it belongs to no view; the answer is null, as it is for empty
    // text.
    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier("0x1"), nullptr);
    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier(""), nullptr);
    // Exact text: no prefix or case-folded match.
    std::string text = identifierOf(inner.get());
    EXPECT_EQ(BVQueryHelper::findViewWithIdentifier(text.substr(0, text.size() - 1)), nullptr);
    other->setHidden(true);
}

TEST_F(BVExtendTest, ResponderChainNamesTheControllersOutermostFirst)
{
    auto table = make<BVTestTableController>();
    auto navigation = make<UINavigationController>(table.get());
    window->setRootViewController(navigation.get());
    auto cellLabel = addView(table->view(), CGRectMake(0, 0, 10, 10));
    // Walking up from the label meets the table controller first and the navigation controller
    // after it, so the path is written in the reverse of the walk.
    EXPECT_EQ(BVExtend::responderChain(cellLabel.get()), "/UINavigationController/BVTestTableController");
    EXPECT_EQ(BVExtend::responderChain(table->view()), "/UINavigationController/BVTestTableController");
    window->setRootViewController(nullptr);

    // With no root view controller there is nothing to name, and the path is empty text rather
    // than a lone slash.
    auto bare = make<UIWindow>(CGRectMake(0, 0, 100, 100));
    auto label = addView(bare.get(), CGRectMake(0, 0, 10, 10));
    EXPECT_EQ(BVExtend::responderChain(label.get()), "");
}

TEST_F(BVExtendTest, HitTestSkipsWhatTheAgentDoesNotRecord)
{
    auto target = addView(window.get(), CGRectMake(100, 100, 100, 100));
    auto button = addView(target.get(), CGRectMake(10, 10, 20, 20));
    // The button covers 110 to 130 on both axes in the window, so (115, 115) is in it and (150,
    // 150) is in the target alone.
    EXPECT_EQ(BVExtend::bvHitTest(window.get(), { 115, 115 }, nullptr), button.get());
    EXPECT_EQ(BVExtend::bvHitTest(window.get(), { 150, 150 }, nullptr), target.get());
    EXPECT_EQ(BVExtend::bvHitTest(window.get(), { 5, 5 }, nullptr), window.get()) << "no subview qualifies: the receiver";
    EXPECT_EQ(BVExtend::bvHitTest(window.get(), { -5, 5 }, nullptr), nullptr);

    struct Case {
        const char* name;
        std::function<void(UIView*)> change;
        bool hit;
    };
    // The alpha limit itself counts as invisible: 0.01 is skipped and 0.02 is hit.
    const Case cases[] = {
        { "alpha 0.005", [](UIView* v) { v->setAlpha(0.005); }, false },
        { "alpha 0.01", [](UIView* v) { v->setAlpha(0.01); }, false },
        { "alpha 0.02", [](UIView* v) { v->setAlpha(0.02); }, true },
        { "hidden", [](UIView* v) { v->setHidden(true); }, false },
        // Unlike UIKit's hit test, interaction does not matter here.
        { "interaction off", [](UIView* v) { v->setUserInteractionEnabled(false); }, true },
    };
    for (const Case& c : cases) {
        // The point (25, 325) is the middle of this view. It is removed after each case because a
        // leftover view would lie behind the next one and win the hit.
        auto view = addView(window.get(), CGRectMake(0, 300, 50, 50));
        c.change(view.get());
        EXPECT_EQ(BVExtend::bvHitTest(window.get(), { 25, 325 }, nullptr) == view.get(), c.hit) << c.name;
        view->removeFromSuperview();
    }

    // The back-most qualifying subview decides, whatever lies in front of it.
    auto back = addView(window.get(), CGRectMake(0, 400, 50, 50));
    auto front = addView(window.get(), CGRectMake(0, 400, 50, 50));
    EXPECT_EQ(BVExtend::bvHitTest(window.get(), { 25, 425 }, nullptr), back.get());

    auto breadcrumb = make<BVTestBreadcrumbView>(CGRectMake(200, 400, 50, 50));
    window->addSubview(breadcrumb.get());
    // The point is in the middle of the breadcrumb, which is skipped, so the result falls back to
    // the receiver.
    EXPECT_EQ(BVExtend::bvHitTest(window.get(), { 225, 425 }, nullptr), window.get());
}
