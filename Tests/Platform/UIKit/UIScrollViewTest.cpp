/*
 * Checks how a scroll view moves its offset and what it tells its delegate. The first tests set
 * offsets, bounds and rectangles directly and need no run loop. Those on the `UIScrollViewRunLoop`
 * fixture put the view into a window and send it touches or animated changes, which advance only
 * as `spin` runs the loop on a manual clock. The two delegate classes are reached through
 * selectors and log the calls in order. A `drag` that rests before lifting ends without speed,
 * while one that does not rest is a flick.
 */
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSValue.h"
#include "UIScrollView.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

// Notes every delegate call in order, with the offset at the time.
class UIScrollViewTestDelegate : public NSObject {
    OBJC_CLASS(UIScrollViewTestDelegate, NSObject)
public:
    // Counted and kept out of `calls`, because the number of steps in a movement varies. That
    // leaves a list of begin and end calls that can be compared whole.
    void didScroll(NSObject*) { ++scrolls; }
    void willBeginDragging(NSObject*) { calls.push_back("willBeginDragging"); }
    // The flag is folded into the name, so an expected list states both the call and its argument.
    void didEndDragging(NSObject*, bool decelerate) { calls.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging"); }
    void willBeginDecelerating(NSObject*) { calls.push_back("willBeginDecelerating"); }
    void didEndDecelerating(NSObject* sender) { record("didEndDecelerating", sender); }
    void didEndScrollingAnimation(NSObject* sender) { record("didEndScrollingAnimation", sender); }

    // Takes the offset at the moment of the call, so a test can tell whether the view had already
    // come to rest when it reported the end. With a sender that is not a scroll view the cast
    // gives null and the old offset stays.
    void record(const char* name, NSObject* sender)
    {
        calls.push_back(name);
        if (auto* scrollView = objc_cast<UIScrollView>(sender))
            offsetAtEnd = scrollView->contentOffset();
    }

    int scrolls = 0;
    std::vector<std::string> calls;
    // No test expects an end at (-1, -1), so an end call that never came shows up in the
    // comparison.
    CGPoint offsetAtEnd { -1, -1 };

    static void describe(objc::ClassBuilder<UIScrollViewTestDelegate>& b)
    {
        // The scroll view finds these methods by selector, so the strings must match the
        // platform's names exactly, with one colon for each argument. The C++ names are free.
        b.method<&UIScrollViewTestDelegate::didScroll>("scrollViewDidScroll:");
        b.method<&UIScrollViewTestDelegate::willBeginDragging>("scrollViewWillBeginDragging:");
        b.method<&UIScrollViewTestDelegate::didEndDragging>("scrollViewDidEndDragging:willDecelerate:");
        b.method<&UIScrollViewTestDelegate::willBeginDecelerating>("scrollViewWillBeginDecelerating:");
        b.method<&UIScrollViewTestDelegate::didEndDecelerating>("scrollViewDidEndDecelerating:");
        b.method<&UIScrollViewTestDelegate::didEndScrollingAnimation>("scrollViewDidEndScrollingAnimation:");
    }
};
OBJC_IMPLEMENT_CLASS(UIScrollViewTestDelegate)

using Calls = std::vector<std::string>;

// Zooms its one view and notes the zoom calls.
class UIScrollViewZoomDelegate : public NSObject {
    OBJC_CLASS(UIScrollViewZoomDelegate, NSObject)
public:
    // Has to be set before zooming starts, since it is the answer given when the scroll view asks
    // which view to scale.
    Ref<UIView> zoomed;
    std::vector<std::string> calls;
    Ref<NSObject> viewForZooming(NSObject*) { return zoomed; }
    void didZoom(NSObject*) { calls.push_back("didZoom"); }
    void willBegin(NSObject*, NSObject*) { calls.push_back("willBeginZooming"); }
    void didEnd(NSObject*, NSObject*, CGFloat) { calls.push_back("didEndZooming"); }
    static void describe(objc::ClassBuilder<UIScrollViewZoomDelegate>& b)
    {
        b.method<&UIScrollViewZoomDelegate::viewForZooming>("viewForZoomingInScrollView:");
        b.method<&UIScrollViewZoomDelegate::didZoom>("scrollViewDidZoom:");
        b.method<&UIScrollViewZoomDelegate::willBegin>("scrollViewWillBeginZooming:withView:");
        b.method<&UIScrollViewZoomDelegate::didEnd>("scrollViewDidEndZooming:withView:atScale:");
    }
};
OBJC_IMPLEMENT_CLASS(UIScrollViewZoomDelegate)

// A 320 × 200 view over content 1000 points tall.
Ref<UIScrollView> makeScrollView(CGRect frame = CGRectMake(0, 0, 320, 200), CGSize content = CGSizeMake(320, 1000))
{
    // With the default sizes the largest offset within the content is 1000 - 200 = 800, the limit
    // that many expectations below rely on.
    auto scrollView = make<UIScrollView>(frame);
    scrollView->setContentSize(content);
    return scrollView;
}

}

TEST(UIScrollView, OffsetIsTheBoundsOrigin)
{
    auto root = make<UIView>(CGRectMake(0, 0, 320, 568));
    auto scrollView = makeScrollView(CGRectMake(0, 50, 320, 200));
    root->addSubview(scrollView.get());
    auto delegate = make<UIScrollViewTestDelegate>();
    scrollView->setDelegate(delegate.get());
    EXPECT_EQ(scrollView->delegate(), delegate.get());
    auto child = make<UIView>(CGRectMake(0, 300, 10, 10));
    scrollView->addSubview(child.get());

    scrollView->setContentOffset(CGPointMake(0, 250));
    EXPECT_EQ(scrollView->bounds().origin, CGPointMake(0, 250));
    // The scroll view starts at y 50 in the root and the child at 300 in the content, so the child
    // shows at 50 + 300 - 250 = 100.
    EXPECT_EQ(child->convertPointToView(CGPointZero, root.get()), CGPointMake(0, 100)) << "content moves up by the offset";
    EXPECT_EQ(delegate->scrolls, 1);
    scrollView->setContentOffset(CGPointMake(0, 250));
    EXPECT_EQ(delegate->scrolls, 1) << "no change, no call";

    // Moving the bounds origin by key scrolls too, and tells the delegate.
    scrollView->setValue(NSValue::valueWith(CGRectMake(0, 120, 320, 200)).get(), "bounds");
    // The size in the rectangle is the one the view already has, so only the origin changes and
    // exactly one more call is due.
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 120));
    EXPECT_EQ(delegate->scrolls, 2);
    auto offset = objc_cast<NSValue>(scrollView->valueForKey("contentOffset"));
    ASSERT_TRUE(offset);
    CGPoint read {};
    ASSERT_TRUE(offset->getValue(read));
    EXPECT_EQ(read, CGPointMake(0, 120));

    // A plain offset is not clamped.
    scrollView->setContentOffset(CGPointMake(-30, 5000));
    // Both numbers lie outside the content, whose offsets run from 0 to 800 vertically. The
    // animated form and `scrollRectToVisible` do clamp, as later tests show.
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(-30, 5000));
    scrollView->setContentOffset(CGPointMake(0, 10), false);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 10));
}

TEST(UIScrollView, KeyValueCodingAndRegistration)
{
    auto scrollView = makeScrollView();
    EXPECT_EQ(NSClassFromString("UIScrollView"), UIScrollView::staticClass());
    // Only whether the keys resolve is checked; a few values follow below.
    for (const char* key : { "tag", "pagingEnabled", "scrollEnabled", "directionalLockEnabled", "bounces", "scrollsToTop", "zooming", "zoomScale",
             "contentSize", "contentInset", "showsHorizontalScrollIndicator", "showsVerticalScrollIndicator", "dragging", "decelerating", "tracking",
             "panGestureRecognizer", "delegate" })
        EXPECT_NO_THROW(scrollView->valueForKey(key)) << key;
    auto enabled = objc_cast<NSNumber>(scrollView->valueForKey("scrollEnabled"));
    ASSERT_TRUE(enabled);
    EXPECT_TRUE(enabled->boolValue());
    auto zoom = objc_cast<NSNumber>(scrollView->valueForKey("zoomScale"));
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->doubleValue(), 1);
    // Disabling scrolling works through the pan recognizer, which stays attached to the view but
    // stops taking touches.
    scrollView->setScrollEnabled(false);
    EXPECT_FALSE(scrollView->panGestureRecognizer()->isEnabled());
    EXPECT_EQ(scrollView->panGestureRecognizer()->view(), scrollView.get());
}

TEST(UIScrollView, ScrollRectToVisibleMovesTheLeastNeeded)
{
    struct Case {
        const char* name;
        CGFloat start;
        CGRect rect;
        CGFloat expected;
    };
    // The view shows 200 points from its offset. A rectangle below is brought in by its bottom
    // edge: 500 + 50 - 200 = 350, and 180 + 40 - 200 = 20. One above is brought in by its top
    // edge. For the rectangle past the end, 980 + 100 - 200 = 880 is cut to the limit of 800. One
    // taller than 200 cannot fit, so its top is what counts.
    const Case cases[] = {
        { "below", 0, CGRectMake(0, 500, 100, 50), 350 },
        { "partly below", 0, CGRectMake(0, 180, 10, 40), 20 },
        { "above", 400, CGRectMake(0, 100, 100, 50), 100 },
        { "already visible", 100, CGRectMake(0, 150, 100, 50), 100 },
        { "past the end: clamped", 0, CGRectMake(0, 980, 10, 100), 800 },
        { "before the start: clamped", 300, CGRectMake(0, -50, 10, 20), 0 },
        { "taller than the view: its top", 0, CGRectMake(0, 300, 10, 400), 300 },
        { "not a rectangle", 100, CGRectNull, 100 },
    };
    for (const Case& c : cases) {
        auto scrollView = makeScrollView();
        scrollView->setContentOffset(CGPointMake(0, c.start));
        // Attached after the starting offset is set, so that this first move is not counted.
        auto delegate = make<UIScrollViewTestDelegate>();
        scrollView->setDelegate(delegate.get());
        scrollView->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, c.expected)) << c.name;
        // A move makes a single call, and a rectangle that needs no move makes none.
        EXPECT_EQ(delegate->scrolls, c.start == c.expected ? 0 : 1) << c.name;
    }

    // The inset widens the range the rect may be scrolled to.
    auto inset = makeScrollView();
    inset->setContentInset(UIEdgeInsetsMake(0, 0, 60, 0));
    inset->scrollRectToVisible(CGRectMake(0, 990, 10, 70), false);
    // The bottom inset raises the limit from 800 to 860, and the rectangle's end asks for just
    // that: 990 + 70 - 200 = 860. Without the inset the offset would stop at 800.
    EXPECT_EQ(inset->contentOffset(), CGPointMake(0, 860));
}

class UIScrollViewRunLoop : public UIKitTest {
protected:
    // Held by the fixture, so it is still there when the teardown spins the loop once more with
    // the test's scroll view in the window.
    Ref<UIScrollViewTestDelegate> delegate = make<UIScrollViewTestDelegate>();
};

TEST_F(UIScrollViewRunLoop, AnimatedScrollEndsOnTheClampedTargetInClockTime)
{
    auto scrollView = makeScrollView();
    window->addSubview(scrollView.get());
    scrollView->setDelegate(delegate.get());

    // Time is read from the manual clock, so the limit of 0.5 further down is in virtual seconds
    // and does not depend on how fast the machine is.
    double start = clock.now();
    // Unlike a plain offset, an animated one is clamped: 5000 becomes 800, the end of the content.
    scrollView->setContentOffset(CGPointMake(0, 5000), true);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero) << "nothing moves before the loop runs";
    spin(0.15);
    CGFloat midway = scrollView->contentOffset().y;
    // Strictly between start and target, which rules out both a jump at once and an animation that
    // has not begun.
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 800);
    EXPECT_TRUE(delegate->calls.empty());
    spin(0.3);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 800)) << "clamped to the content's end";
    EXPECT_EQ(delegate->calls, Calls { "didEndScrollingAnimation" });
    EXPECT_EQ(delegate->offsetAtEnd, CGPointMake(0, 800));
    EXPECT_LE(clock.now() - start, 0.5);
    EXPECT_GT(delegate->scrolls, 3) << "the offset moves in steps";

    // The agent's route: the selector through the runtime, animated.
    delegate->calls.clear();
    // The rectangle lies above the offset of 800, so its top edge, 100, becomes the new offset.
    msgSend(scrollView.get(), "scrollRectToVisible:animated:"_sel, CGRectMake(0, 100, 10, 10), true);
    spin(0.5);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 100));
    EXPECT_EQ(delegate->calls, Calls { "didEndScrollingAnimation" });

    // A plain offset set midway stops the animation without its end call.
    delegate->calls.clear();
    scrollView->setContentOffset(CGPointMake(0, 600), true);
    spin(0.1);
    scrollView->setContentOffset(CGPointMake(0, 20));
    // Long enough for the first animation to have finished had it still been running, so the
    // unchanged offset and the empty list prove that it was dropped.
    spin(0.5);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 20));
    EXPECT_TRUE(delegate->calls.empty());

    // Already there: nothing to animate, no call.
    scrollView->setContentOffset(CGPointMake(0, 20), true);
    spin(0.5);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(UIScrollViewRunLoop, DraggingScrollsTheContent)
{
    auto scrollView = makeScrollView(CGRectMake(0, 0, 320, 400), CGSizeMake(320, 1200));
    window->addSubview(scrollView.get());
    scrollView->setDelegate(delegate.get());

    // The finger goes up 200 points, and the offset grows by the same 200. The rest of 0.2 s
    // before lifting takes the speed away; otherwise the view would decelerate and move past 200.
    drag(window.get(), { 160, 300 }, { 160, 100 }, 10, 0.2);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 200)) << "the content follows the finger; the width fits, so x stays";
    EXPECT_EQ(delegate->calls, (Calls { "willBeginDragging", "didEndDragging" }));
    EXPECT_FALSE(scrollView->isDragging());

    // Without bouncing the drag stops at the start.
    scrollView->setBounces(false);
    delegate->calls.clear();
    // The finger goes down 350 points from an offset of 200, which would lead to -150; with
    // bouncing off the offset stops at 0.
    drag(window.get(), { 160, 100 }, { 160, 450 }, 10, 0.2);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
    EXPECT_EQ(delegate->calls, (Calls { "willBeginDragging", "didEndDragging" }));

    // Disabled scrolling ignores the finger.
    scrollView->setScrollEnabled(false);
    // No rest this time: even a flick must leave a disabled view where it is.
    drag(window.get(), { 160, 300 }, { 160, 100 }, 10);
    EXPECT_EQ(scrollView->contentOffset(), CGPointZero);
}

TEST_F(UIScrollViewRunLoop, ABouncedDragSettlesBackToTheEnd)
{
    // Content of 600 in a view of 400 leaves only 200 points to scroll, so the pull below runs
    // past the end.
    auto scrollView = makeScrollView(CGRectMake(0, 0, 320, 400), CGSizeMake(320, 600));
    window->addSubview(scrollView.get());
    scrollView->setDelegate(delegate.get());

    // The touch is moved by hand because `drag` also lifts the finger, and the state has to be
    // read while it is still down.
    Ref<UITouch> touch = makeTouch(window.get(), { 160, 380 });
    send({ touch.get() });
    for (CGFloat y : { 360.0, 300.0, 100.0 }) {
        spin(0.01);
        move(touch.get(), { 160, y });
        send({ touch.get() });
    }
    EXPECT_TRUE(scrollView->isDragging());
    // The finger travels 380 - 100 = 280 points. The first 200 use up the content and the
    // remaining 80 count half, so the offset comes to about 240.
    EXPECT_GT(scrollView->contentOffset().y, 200) << "past the end while the finger pulls";
    EXPECT_LT(scrollView->contentOffset().y, 300) << "at half speed";
    move(touch.get(), { 160, 100 }, UITouchPhaseEnded);
    send({ touch.get() });
    // The way back from beyond the end counts as deceleration, so the delegate gets the same begin
    // and end calls as after a flick.
    EXPECT_TRUE(scrollView->isDecelerating());
    spin(0.5);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 200));
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(delegate->calls, (Calls { "willBeginDragging", "didEndDragging+decelerate", "willBeginDecelerating", "didEndDecelerating" }));
}

TEST_F(UIScrollViewRunLoop, PagingSettlesOnTheNearestPage)
{
    // Three pages side by side rest at x offsets of 0, 320 and 640. The content is as tall as the
    // view, so there is nothing to scroll vertically.
    auto scrollView = makeScrollView(CGRectMake(0, 0, 320, 400), CGSizeMake(320 * 3, 400));
    scrollView->setPagingEnabled(true);
    window->addSubview(scrollView.get());
    scrollView->setDelegate(delegate.get());

    drag(window.get(), { 300, 200 }, { 100, 200 }, 10);
    spin(0.5);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(320, 0));
    // A slow drag of 100 points leads from 320 to 420. The halfway mark to the next page is 480,
    // so the view returns to 320.
    drag(window.get(), { 200, 200 }, { 100, 200 }, 10, 0.2);
    spin(0.5);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(320, 0)) << "less than half a page goes back";
    // A short flick turns the page, one page only.
    drag(window.get(), { 200, 200 }, { 100, 200 }, 5);
    spin(0.5);
    // The same 100 points that fell back before now turn the page, because the finger is still
    // moving when it lifts: 20 points in each 0.01 s, or 2000 a second.
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(640, 0));
    // Two steps of 50 points make 5000 points a second, and still the view goes back a single
    // page, from 640 to 320 and not to 0.
    drag(window.get(), { 100, 200 }, { 200, 200 }, 2);
    spin(0.5);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(320, 0));
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
}

TEST_F(UIScrollViewRunLoop, AFlickDeceleratesOnTheClockAndEndsWithTheCall)
{
    auto scrollView = makeScrollView(CGRectMake(0, 0, 320, 400), CGSizeMake(320, 5000));
    window->addSubview(scrollView.get());
    scrollView->setDelegate(delegate.get());

    double start = clock.now();
    // 100 points in five steps of 0.01 s give the 2000 points a second that the expected distance
    // below is worked out from.
    drag(window.get(), { 160, 300 }, { 160, 200 }, 5);
    CGFloat lifted = scrollView->contentOffset().y;
    EXPECT_EQ(lifted, 100);
    EXPECT_TRUE(scrollView->isDecelerating());
    EXPECT_EQ(delegate->calls, (Calls { "willBeginDragging", "didEndDragging+decelerate", "willBeginDecelerating" }));
    spin(0.2);
    CGFloat early = scrollView->contentOffset().y;
    spin(0.2);
    CGFloat later = scrollView->contentOffset().y;
    // Both stretches last 0.2 s, so comparing the distances compares the speeds.
    EXPECT_GT(early - lifted, later - early) << "it slows down";
    // The flick carries about 2000 * 0.499 = 998 points, to rest near 1098. That is far from the
    // content's end at 5000 - 400 = 4600, so clamping plays no part in this first case.
    spin(3);
    EXPECT_FALSE(scrollView->isDecelerating());
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");
    // 2000 points a second at the normal rate carries about a thousand points.
    EXPECT_NEAR(delegate->offsetAtEnd.y, lifted + 2000 * 0.499, 1);
    EXPECT_EQ(delegate->offsetAtEnd, scrollView->contentOffset());
    EXPECT_LE(clock.now() - start, 4);

    // Towards the end, the flick stops at the content's end.
    delegate->calls.clear();
    scrollView->setContentOffset(CGPointMake(0, 4300));
    // The drag leads from 4300 to 4500 and lifts at 4000 points a second, with only 100 points
    // left to go. The flick has to stop at 4600.
    drag(window.get(), { 160, 300 }, { 160, 100 }, 5);
    spin(3);
    EXPECT_EQ(scrollView->contentOffset(), CGPointMake(0, 4600));
    EXPECT_EQ(delegate->calls.back(), "didEndDecelerating");

    // A touch during deceleration stops it where it is.
    drag(window.get(), { 160, 100 }, { 160, 300 }, 5);
    spin(0.1);
    Ref<UITouch> touch = makeTouch(window.get(), { 160, 200 });
    send({ touch.get() });
    // Read as soon as the finger is down. The offset must hold while the finger rests and after it
    // lifts, so the old motion may not resume and the lift may not start a new one.
    CGFloat caught = scrollView->contentOffset().y;
    spin(0.3);
    move(touch.get(), { 160, 200 }, UITouchPhaseEnded);
    send({ touch.get() });
    spin(0.5);
    EXPECT_EQ(scrollView->contentOffset().y, caught);
}

TEST_F(UIScrollViewRunLoop, APinchZoomsAboutItsCentreWithinTheLimits)
{
    auto scrollView = makeScrollView(CGRectMake(0, 0, 320, 400), CGSizeMake(320, 400));
    auto zoomDelegate = make<UIScrollViewZoomDelegate>();
    zoomDelegate->zoomed = make<UIView>(CGRectMake(0, 0, 320, 400));
    scrollView->addSubview(zoomDelegate->zoomed.get());
    // The limits come before the pinches because the scroll view needs a range to zoom in; the
    // last lines of this test check that equal limits leave no pinch recognizer.
    scrollView->setMinimumZoomScale(0.25);
    scrollView->setMaximumZoomScale(4);
    scrollView->setDelegate(zoomDelegate.get());
    window->addSubview(scrollView.get());

    // Two fingers about (100, 100) going from 40 to 80 points apart.
    auto pinch = [&](CGPoint centre, CGFloat from, CGFloat to) {
        // Both fingers go into one event. `send` clears the event's touches first, so sending them
        // one after the other would show the view a single finger at a time.
        Ref<UITouch> a = makeTouch(window.get(), { centre.x - from / 2, centre.y });
        Ref<UITouch> b = makeTouch(window.get(), { centre.x + from / 2, centre.y });
        send({ a.get(), b.get() });
        for (int i = 1; i <= 10; ++i) {
            spin(0.01);
            // The distance changes in ten equal steps, by 4 points each when going from 40 to 80.
            // Each finger takes half of it on its side, so the centre stays put, and both lift
            // together on the last step.
            CGFloat d = from + (to - from) * i / 10;
            UITouchPhase phase = i == 10 ? UITouchPhaseEnded : UITouchPhaseMoved;
            move(a.get(), { centre.x - d / 2, centre.y }, phase);
            move(b.get(), { centre.x + d / 2, centre.y }, phase);
            send({ a.get(), b.get() });
        }
        spin(0.5);
    };
    pinch({ 100, 100 }, 40, 80);
    CGFloat scale = scrollView->zoomScale();
    // The ratio of the distances is 80 / 40 = 2. The recognizer may take up the pinch a little
    // late, so the checks below use the scale read here instead of an exact 2.
    EXPECT_NEAR(scale, 2, 0.3) << "twice as far apart, about twice the size";
    EXPECT_EQ(scrollView->contentSize(), CGSizeMake(320 * scale, 400 * scale));
    EXPECT_EQ(zoomDelegate->zoomed->frame(), CGRectMake(0, 0, 320 * scale, 400 * scale));
    // The content point under the fingers stays under them.
    CGPoint under = zoomDelegate->zoomed->convertPointFromView({ 100, 100 }, window.get());
    // The conversion answers in the zoomed view's own unscaled coordinates. The fingers began over
    // its point (100, 100), so the same point is due after zooming; growth from the corner instead
    // would give about (50, 50).
    EXPECT_NEAR(under.x, 100, 1);
    EXPECT_NEAR(under.y, 100, 1);
    // Only the first and last calls are compared, as the number of zoom steps between them varies.
    EXPECT_EQ(zoomDelegate->calls.front(), "willBeginZooming");
    EXPECT_EQ(zoomDelegate->calls.back(), "didEndZooming");

    // The distance grows 15 times from a scale of about 2, far beyond the limit of 4.
    pinch({ 160, 200 }, 20, 300);
    EXPECT_EQ(scrollView->zoomScale(), 4) << "never past the maximum";
    // By ratio a single pinch would take 4 down to 4 * 10 / 300, about 0.13, which is already
    // under the limit. The second starts from the limit and must not get below it.
    pinch({ 160, 200 }, 300, 10);
    pinch({ 160, 200 }, 300, 10);
    EXPECT_EQ(scrollView->zoomScale(), 0.25) << "never below the minimum";
    // A scale set from code is held to the same limits: 9 becomes 4, and the content becomes 320 *
    // 4 by 400 * 4.
    scrollView->setZoomScale(9);
    EXPECT_EQ(scrollView->zoomScale(), 4);
    EXPECT_EQ(scrollView->contentSize(), CGSizeMake(1280, 1600));
    msgSend(scrollView.get(), "setZoomScale:animated:"_sel, 1.0, false);
    EXPECT_EQ(scrollView->zoomScale(), 1);
    EXPECT_EQ(zoomDelegate->zoomed->frame(), CGRectMake(0, 0, 320, 400));

    // Without a zoom range there is no pinch to do it.
    scrollView->setMaximumZoomScale(0.25);
    scrollView->setMinimumZoomScale(0.25);
    // Both limits are now 0.25, which leaves nothing to zoom between, so the recognizer is gone
    // altogether and not merely disabled.
    EXPECT_FALSE(scrollView->pinchGestureRecognizer());
}
