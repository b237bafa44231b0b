/*
 * Checks the wrapper around a live view: property access by name, visibility, gestures, the
 * hierarchy around it and scrolling it into sight. The fixture puts a fresh view in a window and
 * makes BVView the class that wraps found views, then puts the former setting back, because that
 * setting outlives a single test. Waits after gestures are judged by the sleeps that the test
 * clock records, and computed touch points by a subclass that records them.
 */
#include "BVHierarchyTestSupport.h"
#include "BVQueryTestSupport.h"

#include "BVView.h"
#include "ClassBuilder.h"
#include "NSValue.h"
#include "UIControl.h"
#include "UIScrollView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Records the gestures that the base turns into taps and drags.
class RecordingTestView : public BVView {
    OBJC_CLASS(RecordingTestView, BVView)
public:
    // The centre taps of the base end in this override and its swipes in the next one. Neither
    // calls the base, so the tests see the computed points and no touch is sent.
    BVGestureResult tapAtPoint(CGPoint point) override
    {
        taps.push_back(point);
        return {};
    }
    BVGestureResult dragFromPointDisplacement(CGPoint from, CGPoint displacement, unsigned long steps) override
    {
        drags.push_back({ from, displacement, steps });
        return {};
    }
    struct Drag {
        CGPoint from;
        CGPoint displacement;
        unsigned long steps;
    };
    std::vector<CGPoint> taps;
    std::vector<Drag> drags;
};
OBJC_IMPLEMENT_CLASS(RecordingTestView)

namespace {

class BVViewTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        // The base goes first because the window that the view is added to comes from it.
        UIKitTest::SetUp();
        // As once the built-in extension is loaded: BVView wraps every view.
        m_previousSource = BVQuery::wrapperSource();
        // The former source is saved before this call replaces it; saved afterwards, TearDown
        // would put back the test's own.
        bv_query_test::wrapFoundViewsIn<BVView>();
        view = bv_test::addView(window.get(), CGRectMake(10, 20, 100, 40));
    }
    void TearDown() override
    {
        // The view leaves the window before the base takes its own set-up down.
        view->removeFromSuperview();
        BVQuery::setWrapperSource(m_previousSource);
        UIKitTest::TearDown();
    }
    Ref<UIView> view;

private:
    BVQueryWrapperSource m_previousSource;
};

TEST_F(BVViewTest, PropertyReadsAndWritesGoThroughKeyValueCoding)
{
    auto wrapper = BVView::viewWithView(view.get());
    Ref<NSNumber> alpha = objc_cast<NSNumber>(wrapper->valueForProperty("alpha"));
    ASSERT_TRUE(alpha);
    EXPECT_DOUBLE_EQ(alpha->doubleValue(), 1.0);
    wrapper->setValueForProperty(NSNumber::numberWith(true).get(), "hidden");
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(wrapper->isUserInteractionEnabled());
    // A name that is no property is an unknown key, never a call.
    EXPECT_EQ(wrapper->valueForProperty("removeFromSuperview"), nullptr);
    // Still in its window, so looking up the method's name as a property did not run it.
    EXPECT_EQ(view->superview(), window.get());
    // Nothing is asserted here: the test passes if writing an unknown key returns without an
    // exception.
    wrapper->setValueForProperty(NSNumber::numberWith(1L).get(), "noSuchKey");
}

TEST_F(BVViewTest, VisibilityIsReadOnTheMainThreadFromTheCommandThread)
{
    auto wrapper = BVView::viewWithView(view.get());
    EXPECT_TRUE(wrapper->isVisible());
    // Minus one stands for no answer yet. The main thread has to keep its loop turning until the
    // answer comes, because the read is carried out there; joining the thread first would leave
    // each waiting for the other.
    std::atomic<int> answer { -1 };
    std::thread command([&] { answer = wrapper->isVisible() ? 1 : 0; });
    while (answer < 0)
        uikit_test::spin(0.01);
    command.join();
    EXPECT_EQ(answer, 1);
    view->setHidden(true);
    EXPECT_FALSE(wrapper->isVisible());
}

TEST_F(BVViewTest, WrapperWithoutAViewAnswersNothingButStillWaitsAfterTaps)
{
    auto wrapper = make<BVView>();
    EXPECT_EQ(wrapper->valueForProperty("alpha"), nullptr);
    EXPECT_FALSE(wrapper->isVisible());
    EXPECT_FALSE(wrapper->isInteractive());
    EXPECT_EQ(wrapper->superview(), nullptr);
    EXPECT_EQ(wrapper->subviews()->count(), 0u);
    EXPECT_FALSE(wrapper->bvScrollIntoView());
    wrapper->tap();
    wrapper->dragFromPoint({ 0, 0 }, { 10, 10 });
    // The tap sleeps 0.6 even though there is nothing to tap, and the drag adds no second entry.
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6 }));
}

TEST_F(BVViewTest, TapsWaitOnTheCallingThreadAndDragsDoNot)
{
    auto control = make<UIControl>(CGRectMake(0, 100, 100, 40));
    window->addSubview(control.get());
    auto wrapper = BVView::viewWithView(control.get());
    wrapper->tap();
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6 }));
    clock.clearSleeps();
    wrapper->dragFromPointToPoint({ 10, 10 }, { 20, 10 }, 3);
    wrapper->longPressAtPoint({ 10, 10 }, 0.1);
    // After the clear, one entry remains for two gestures. It belongs to the long press, and it is
    // the wait after the touch, not the 0.1 for which the touch is held.
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6 }));
    control->removeFromSuperview();
}

TEST_F(BVViewTest, CentreTapsAndSwipesUseTheBoundsOriginIncluded)
{
    auto wrapper = make<RecordingTestView>();
    wrapper->initWithView(view.get());
    // Moving the bounds origin to y 300 puts the middle at 300 + 40 / 2 = 320. The taps fall a
    // quarter and three quarters of the way across: 100 / 4 = 25 and 75. With the origin ignored,
    // y would be 20.
    view->setBounds(CGRectMake(0, 300, 100, 40));
    wrapper->tapCenterLeft();
    wrapper->tapCenterRight();
    ASSERT_EQ(wrapper->taps.size(), 2u);
    EXPECT_TRUE(CGPointEqualToPoint(wrapper->taps[0], CGPointMake(25, 320)));
    EXPECT_TRUE(CGPointEqualToPoint(wrapper->taps[1], CGPointMake(75, 320)));

    view->setBounds(CGRectMake(0, 0, 100, 40));
    struct Case {
        unsigned long direction;
        CGPoint displacement;
    };
    // Each swipe moves 200 points along one axis and 5 along the other. Numbers 0 to 3 each have
    // their own direction, and the others tried, 4 and 99, behave like 0 and are not refused.
    const Case cases[] = { { 0, { 200, 5 } }, { 1, { -200, 5 } }, { 2, { 5, -200 } }, { 3, { 5, 200 } }, { 4, { 200, 5 } }, { 99, { 200, 5 } } };
    for (const Case& c : cases)
        wrapper->swipe(c.direction);
    ASSERT_EQ(wrapper->drags.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each drag starts at the centre of the 100 by 40 bounds, whatever the direction.
        EXPECT_TRUE(CGPointEqualToPoint(wrapper->drags[i].from, CGPointMake(50, 20))) << cases[i].direction;
        EXPECT_TRUE(CGPointEqualToPoint(wrapper->drags[i].displacement, cases[i].displacement)) << cases[i].direction;
        EXPECT_EQ(wrapper->drags[i].steps, 20u);
    }
}

TEST_F(BVViewTest, SuperviewAndSubviewsAreWrappers)
{
    auto inner1 = bv_test::addView(view.get(), CGRectMake(0, 0, 10, 10));
    auto inner2 = bv_test::addView(view.get(), CGRectMake(10, 0, 10, 10));
    auto wrapper = BVView::viewWithView(view.get());
    Ref<NSArray> children = wrapper->subviews();
    ASSERT_EQ(children->count(), 2u);
    // The wrappers come in the order in which the subviews were added.
    EXPECT_EQ(objc_cast<BVQuery>(children->objectAtIndex(0))->view(), inner1);
    EXPECT_EQ(objc_cast<BVQuery>(children->objectAtIndex(1))->view(), inner2);
    Ref<BVQuery> parent = wrapper->superview();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->view().get(), window.get());
    // At the ends of the hierarchy the answers differ in kind: a window has a null superview,
    // while a view without children gives an empty array and not null.
    EXPECT_EQ(BVView::viewWithView(window.get())->superview(), nullptr);
    EXPECT_EQ(BVView::viewWithView(inner1.get())->subviews()->count(), 0u);
}

TEST_F(BVViewTest, ScrollIntoViewWithoutAScrollViewDoesNothing)
{
    EXPECT_FALSE(BVView::viewWithView(window.get())->bvScrollIntoView());
    EXPECT_FALSE(BVView::viewWithView(view.get())->bvScrollIntoView());
}

TEST_F(BVViewTest, ScrollIntoViewScrollsOnlyForViewsWhollyOutOfSight)
{
    auto scrollView = make<UIScrollView>(CGRectMake(0, 100, 100, 100));
    // With 1000 points of content in a frame 100 high, the offset can reach 900, so the targets of
    // 440 and 640 below are not cut short.
    scrollView->setContentSize(CGSizeMake(100, 1000));
    window->addSubview(scrollView.get());
    // One point inside the visible bounds counts as shown.
    auto sliver = bv_test::addView(scrollView.get(), CGRectMake(0, 99, 50, 40));
    auto below = bv_test::addView(scrollView.get(), CGRectMake(0, 500, 50, 40));
    // Nested under a content view: compared in the scroll view's own space.
    auto content = bv_test::addView(scrollView.get(), CGRectMake(0, 600, 100, 300));
    auto nested = bv_test::addView(content.get(), CGRectMake(0, 100, 50, 40));

    EXPECT_FALSE(BVView::viewWithView(sliver.get())->bvScrollIntoView());
    // The loop turns for a while before the offset is read, so that a scroll started by mistake
    // would have time to show.
    uikit_test::spin(0.5);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);

    EXPECT_TRUE(BVView::viewWithView(below.get())->bvScrollIntoView());
    uikit_test::spin(0.5);
    // The view ends at 500 + 40 = 540, and 540 - 100 of visible height gives 440, which brings its
    // lower edge just into sight.
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 440)) << "the least move that shows it";
    EXPECT_FALSE(BVView::viewWithView(below.get())->bvScrollIntoView()) << "shown now";

    EXPECT_TRUE(BVView::viewWithView(nested.get())->bvScrollIntoView());
    uikit_test::spin(0.5);
    // In the scroll view's space the view starts at 600 + 100 = 700 and ends at 740, so the offset
    // is 740 - 100 = 640. Taking its own frame's y of 100 as it stands would have scrolled back up
    // instead.
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 640));

    // The scroll view itself has nothing around it to scroll.
    EXPECT_FALSE(BVView::viewWithView(scrollView.get())->bvScrollIntoView());
    scrollView->removeFromSuperview();
}

TEST_F(BVViewTest, AdoptsTheGestureAndResponderProtocols)
{
    auto wrapper = BVView::viewWithView(view.get());
    EXPECT_NE(conformsTo<BVGestureAutomation>(wrapper.get()), nullptr);
    EXPECT_NE(conformsTo<BVResponderAutomation>(wrapper.get()), nullptr);
    EXPECT_EQ(wrapper->friendlyDescription(), "UIView");
}

}
