/*
 * Checks the overlay that draws a red outline around a rectangle and blue circles under touches,
 * both as shape layers on the window. Touches arrive through a notification that carries the
 * application's event, so the tests fill that event by hand and post it. Circles appear only
 * between the begin and end calls for gestures, while the outline goes away on a touch outside
 * that span, on an orientation change or on a highlight with a null view. Begin and end are also
 * called from a second thread, and the last test destroys the overlay to see that its observers go
 * too.
 */
#include "UIKitTestSupport.h"

#include "BVAnnotation.h"
#include "NSDictionary.h"
#include "NSNotificationCenter.h"
#include "UIColor.h"
#include "UIDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

class BVAnnotationTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        annotation = make<BVAnnotation>();
        view = make<UIView>(CGRectMake(10, 20, 100, 40));
        window->addSubview(view.get());
    }
    void TearDown() override
    {
        // Circles a test left behind are cleared while the overlay still exists.
        annotation->endGestureAnnotations();
        annotation = nullptr;
        view->removeFromSuperview();
        UIKitTest::TearDown();
    }

    // Posts the notification the recording service posts before dispatch.
    void postTouches(std::initializer_list<UITouch*> touches)
    {
        UIEvent* event = UIApplication::sharedApplication()->touchesEvent();
        // The event is the application's shared one, so touches from the previous post must be
        // cleared first.
        event->clearTouches();
        for (UITouch* touch : touches)
            event->addTouch(touch, false);
        auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys({ { "Brevant_BVNotificationTouchesEventDetected_event"_ns, Ref<NSObject>(event) } });
        NSNotificationCenter::defaultCenter()->postNotificationName("Brevant_BVNotificationTouchesEventDetected", nullptr, userInfo.get());
    }

    bool outlineShown() const { return annotation->shapeLayer()->superlayer() == window->layer(); }

    Ref<BVAnnotation> annotation;
    Ref<UIView> view;
};

TEST_F(BVAnnotationTest, OutlineIsRedAroundTheRectInWindowCoordinates)
{
    annotation->highlightRect(CGRectMake(0, 0, 100, 40), view.get());
    ASSERT_TRUE(outlineShown());
    CAShapeLayer* layer = annotation->shapeLayer();
    // The view's origin (10, 20) is added to the rectangle, so (0, 0) becomes (10, 20) with the
    // size kept.
    EXPECT_TRUE(CGRectEqualToRect(layer->path()->pathBoundingBox(), CGRectMake(10, 20, 100, 40)));
    EXPECT_TRUE(layer->strokeColor()->isEqual(UIColor::redColor()->CGColor()));

    // A second highlight moves the one outline.
    annotation->highlightRect(CGRectMake(5, 5, 10, 10), view.get());
    EXPECT_TRUE(CGRectEqualToRect(layer->path()->pathBoundingBox(), CGRectMake(15, 25, 10, 10)));
    EXPECT_EQ(std::count_if(window->layer()->sublayers().begin(), window->layer()->sublayers().end(),
                  [&](const Ref<CALayer>& l) { return l.get() == layer; }),
        1);

    annotation->highlightRect(CGRectZero, nullptr);
    EXPECT_FALSE(outlineShown());
}

TEST_F(BVAnnotationTest, AnnotateRectDrawsNothing)
{
    annotation->annotateRect(view->bounds(), view.get());
    EXPECT_FALSE(outlineShown());
}

TEST_F(BVAnnotationTest, UserTouchOutsideACommandRemovesTheOutlineWithoutACircle)
{
    annotation->highlightRect(view->bounds(), view.get());
    Ref<UITouch> touch = uikit_test::makeTouch(window.get(), { 50, 50 });
    postTouches({ touch.get() });
    EXPECT_FALSE(outlineShown());
    EXPECT_TRUE(annotation->touchLayers().empty());
}

TEST_F(BVAnnotationTest, CirclesFollowTouchesOnlyWhileACommandRuns)
{
    Ref<UITouch> touch = uikit_test::makeTouch(window.get(), { 50, 60 });
    // The main thread is blocked in join while this runs, so begin must not wait for it, and its
    // effect must be in place on return.
    std::thread([&] { annotation->beginGestureAnnotations(); }).join();
    postTouches({ touch.get() });
    // Circles are keyed by the touch's hash in decimal, so a touch finds its own circle again when
    // it moves.
    std::string key = std::to_string(static_cast<unsigned long>(touch->hash()));
    ASSERT_EQ(annotation->touchLayers().count(key), 1u);
    // Held, so it can be checked after the overlay lets it go.
    Ref<CAShapeLayer> circle = annotation->touchLayers().at(key);
    EXPECT_EQ(circle->superlayer(), window->layer());
    // A radius of 15 around (50, 60) gives a box from (35, 45) with sides of 30.
    EXPECT_TRUE(CGRectEqualToRect(circle->path()->pathBoundingBox(), CGRectMake(35, 45, 30, 30)));
    EXPECT_TRUE(circle->fillColor()->isEqual(UIColor::blueColor()->CGColor()));
    EXPECT_EQ(circle->strokeColor(), nullptr);

    uikit_test::move(touch.get(), { 100, 200 });
    postTouches({ touch.get() });
    EXPECT_TRUE(CGRectEqualToRect(circle->path()->pathBoundingBox(), CGRectMake(85, 185, 30, 30)));

    for (UITouchPhase phase : { UITouchPhaseEnded, UITouchPhaseCancelled }) {
        Ref<UITouch> other = uikit_test::makeTouch(window.get(), { 10, 10 });
        postTouches({ other.get() });
        // The first touch is not in this event, yet its circle stays: being left out of an event
        // does not remove one.
        ASSERT_EQ(annotation->touchLayers().size(), 2u);
        uikit_test::move(other.get(), { 10, 10 }, phase);
        postTouches({ other.get() });
        EXPECT_EQ(annotation->touchLayers().size(), 1u) << phase;
    }

    annotation->endGestureAnnotations();
    EXPECT_TRUE(annotation->touchLayers().empty());
    EXPECT_EQ(circle->superlayer(), nullptr);
    EXPECT_FALSE(annotation->isBeginGestureAnnotationsEnabled());

    Ref<UITouch> late = uikit_test::makeTouch(window.get(), { 20, 20 });
    postTouches({ late.get() });
    EXPECT_TRUE(annotation->touchLayers().empty());
}

TEST_F(BVAnnotationTest, EndFromTheCommandThreadRemovesCirclesOnTheMainThread)
{
    annotation->beginGestureAnnotations();
    Ref<UITouch> touch = uikit_test::makeTouch(window.get(), { 50, 60 });
    postTouches({ touch.get() });
    ASSERT_EQ(annotation->touchLayers().size(), 1u);
    std::atomic<bool> done { false };
    std::thread command([&] {
        annotation->endGestureAnnotations();
        done = true;
    });
    // Joining at once would stop the main run loop, and work handed to it by the command thread
    // could not run. Spinning keeps it going until the end call has returned.
    while (!done)
        uikit_test::spin(0.01);
    command.join();
    EXPECT_TRUE(annotation->touchLayers().empty());
}

TEST_F(BVAnnotationTest, OrientationChangeRemovesTheOutlineButKeepsCircles)
{
    annotation->beginGestureAnnotations();
    Ref<UITouch> touch = uikit_test::makeTouch(window.get(), { 50, 60 });
    postTouches({ touch.get() });
    annotation->highlightRect(view->bounds(), view.get());
    ASSERT_TRUE(outlineShown());
    NSNotificationCenter::defaultCenter()->postNotificationName(UIDeviceOrientationDidChangeNotification, nullptr);
    EXPECT_FALSE(outlineShown());
    EXPECT_EQ(annotation->touchLayers().size(), 1u);
}

TEST_F(BVAnnotationTest, ObserversGoWithTheObject)
{
    Ref<CAShapeLayer> layer(annotation->shapeLayer());
    annotation->highlightRect(view->bounds(), view.get());
    annotation = nullptr;
    Ref<UITouch> touch = uikit_test::makeTouch(window.get(), { 50, 60 });
    postTouches({ touch.get() });
    NSNotificationCenter::defaultCenter()->postNotificationName(UIDeviceOrientationDidChangeNotification, nullptr);
    // Either notification would have detached the outline had the overlay still been listening, so
    // an attached layer shows that nothing reacted.
    EXPECT_EQ(layer->superlayer(), window->layer());
    // The layer stays on the window after the overlay is gone, so the test has to take it off
    // itself.
    layer->removeFromSuperlayer();
    // TearDown calls a method on the overlay, so one must exist again.
    annotation = make<BVAnnotation>();
}

}
