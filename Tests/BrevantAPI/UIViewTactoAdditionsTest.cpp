/*
 * Runs synthetic gestures through the real event path and checks what the window receives and what
 * controls and recognizers make of it. The fixture's recording window logs each touch event with
 * its time, phases and locations; taps, presses, drags, pinches, rotations and replays of recorded
 * touches are compared with that log. Time comes from the test clock, which the gestures advance
 * by spinning the run loop, so timings can be stated exactly. Further tests cover refused values,
 * and touches that must be cancelled when a replay or an exception leaves them down.
 */
#include "BVGestureTestSupport.h"

#include "BVTouchesEventInfo.h"
#include "ClassBuilder.h"
#include "IOHIDEvent.h"
#include "NSException.h"
#include "NSString.h"
#include "TactoGSEventProxy.h"
#include "UIControl.h"
#include "UILongPressGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIRotationGestureRecognizer.h"
#include "UITouchDelivery.h"
#include "UIView+TactoAdditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace bv_test;
using TactoAdditions::TactoPath;

namespace {

class BVTestResponderView : public UIView {
    OBJC_CLASS(BVTestResponderView, UIView)
public:
    using UIView::UIView;
    // A plain view declines to become first responder, so the responder test needs a view that
    // accepts.
    bool canBecomeFirstResponder() const override { return true; }
};
OBJC_IMPLEMENT_CLASS(BVTestResponderView)

class GestureEngineTest : public uikit_test::UIKitTest {
protected:
    // The recording window takes over as key window from the base fixture's window. With the
    // target at (100, 200), a point (x, y) in the target is (x + 100, y + 200) in the window,
    // which is how the expected locations below are worked out.
    void SetUp() override
    {
        UIKitTest::SetUp();
        screen = make<BVTestRecordingWindow>(CGRectMake(0, 0, 320, 568));
        screen->makeKeyAndVisible();
        target = addView(screen.get(), CGRectMake(100, 200, 200, 200));
        // Sleeps noted during setup are dropped and the start time is read last, so both describe
        // the gesture alone.
        clock.clearSleeps();
        start = clock.now();
    }
    // Undoes the setup in reverse: focus is given up first, then the recording window is hidden
    // and key status goes back to the base window before the base fixture tears that down.
    void TearDown() override
    {
        if (UIResponder* responder = UIResponder::currentFirstResponder())
            responder->resignFirstResponder();
        screen->setHidden(true);
        screen->resignKeyWindow();
        window->makeKeyWindow();
        UIKitTest::TearDown();
    }

    // Returns the live log, not a copy, so clearing it lets a test look at its next gesture
    // separately.
    std::vector<SentEvent>& events() { return screen->events; }
    // Times of the events relative to the start of the gesture.
    std::vector<double> times()
    {
        std::vector<double> list;
        for (auto& event : events())
            list.push_back(event.time - start);
        return list;
    }
    std::vector<UITouchPhase> phasesOf(size_t finger)
    {
        // A finger is its position in an event's touch list. An event with fewer touches makes
        // at() throw, so a missing finger fails the test instead of being passed over.
        std::vector<UITouchPhase> list;
        for (auto& event : events())
            list.push_back(event.touches.at(finger).phase);
        return list;
    }
    std::vector<CGPoint> locationsOf(size_t finger)
    {
        std::vector<CGPoint> list;
        for (auto& event : events())
            list.push_back(event.touches.at(finger).location);
        return list;
    }
    double elapsed() const { return clock.now() - start; }

    Ref<BVTestRecordingWindow> screen;
    Ref<UIView> target;
    Ref<BVTestActionTarget> action = make<BVTestActionTarget>();
    // Set once in SetUp and not moved when the log is cleared, so times() and elapsed() are
    // meaningful for the first gesture of a test only, or for a test in which no time passes.
    double start { 0 };
};

void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    // The sizes must agree before the loop indexes both lists. A failed assertion leaves just this
    // helper, and the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " event " << i;
}

void expectPoints(const std::vector<CGPoint>& actual, const std::vector<CGPoint>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-9) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-9) << what << " point " << i;
    }
}

// Builds one recorded event from a list of touches. Snapshots with the same identifier in
// successive events stand for the same finger, and an empty list gives an event whose touch set is
// empty.
Ref<BVTouchesEventInfo> recordedEvent(std::vector<std::tuple<const char*, double, UITouchPhase, CGPoint>> touches)
{
    std::vector<Ref<NSObject>> snapshots;
    for (auto& [identifier, time, phase, location] : touches) {
        auto touch = BVTouch::touch();
        touch->setUiTouchId(NSString::create(identifier).get());
        touch->setTimestamp(time);
        touch->setPhase(phase);
        touch->setLocationInWindow(location);
        snapshots.push_back(touch);
    }
    auto info = make<BVTouchesEventInfo>();
    // A set promises no order, so a test that replays two fingers in one event should not depend
    // on which comes first.
    info->setTouchSet(make<NSSet>(std::move(snapshots)));
    return info;
}

}

TEST_F(GestureEngineTest, TapFiresTheControlsAction)
{
    // The control covers x 20 to 100 and y 30 to 70 of the target, so the tap at (60, 50) hits its
    // middle, which is (160, 250) in the window.
    auto control = make<UIControl>(CGRectMake(20, 30, 80, 40));
    target->addSubview(control.get());
    control->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);

    ASSERT_TRUE(TactoAdditions::tapAtPoint(target.get(), CGPointMake(60, 50)));
    EXPECT_EQ(action->count, 1);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(phasesOf(0), (std::vector<UITouchPhase> { UITouchPhaseBegan, UITouchPhaseEnded }));
    expectPoints(locationsOf(0), { { 160, 250 }, { 160, 250 } }, "window points");
    // The end must reuse the touch that began; with a new object the control would see an end it
    // never saw begin.
    EXPECT_EQ(events()[0].touches[0].touch, events()[1].touches[0].touch);
    expectTimes(times(), { 0, 0.01 }, "tap");
    // Each of the two events is followed by a spin of 0.01 seconds, which puts the end at 0.01 and
    // the return at 0.02.
    EXPECT_NEAR(elapsed(), 0.02, 1e-9);
    EXPECT_TRUE(clock.sleeps().empty()) << "steps spin the run loop, never sleep";
}

TEST_F(GestureEngineTest, RecordOfTheEventFollowsTheSystemVersion)
{
    auto control = make<UIControl>(CGRectMake(0, 0, 80, 40));
    target->addSubview(control.get());
    control->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);
    // The application's touches event is shared, so a record left by an earlier gesture has to be
    // cleared or it would be taken for one made here. The other kind of record is cleared for the
    // same reason before the second tap.
    UIApplication::sharedApplication()->touchesEvent()->setHIDEvent(nullptr);
    {
        // The inner block ends this override before the one for 8.1 is made.
        ScopedSystemVersion version({ 7, 1, 0 });
        TactoAdditions::tap(control.get());
        ASSERT_EQ(events().size(), 2u);
        EXPECT_TRUE(events()[0].hasGSRecord);
        EXPECT_FALSE(events()[0].hasHIDRecord);
        EXPECT_EQ(action->count, 1) << "7.x taps still reach the control";
    }
    events().clear();
    UIApplication::sharedApplication()->touchesEvent()->setGSEvent(nullptr);
    ScopedSystemVersion version({ 8, 1, 0 });
    TactoAdditions::tap(control.get());
    ASSERT_EQ(events().size(), 2u);
    EXPECT_FALSE(events()[0].hasGSRecord);
    EXPECT_TRUE(events()[0].hasHIDRecord);
    EXPECT_EQ(action->count, 2);
}

TEST_F(GestureEngineTest, TapUsesTheMiddleOfTheFrameSize)
{
    // Half of the 200 by 200 frame size is used as a point in the view's own space. The middle of
    // the shifted bounds would be (140, 160) instead.
    target->setBounds(CGRectMake(40, 60, 200, 200));
    TactoAdditions::tap(target.get());
    ASSERT_EQ(events().size(), 2u);
    // (100, 100) of the view's own space, whose origin is (40, 60).
    EXPECT_TRUE(CGPointEqualToPoint(events()[0].touches[0].touch->locationInView(target.get()), CGPointMake(100, 100)));
}

TEST_F(GestureEngineTest, TapMakesAResponderFirstResponder)
{
    auto field = make<BVTestResponderView>(CGRectMake(0, 0, 100, 40));
    target->addSubview(field.get());
    auto label = addView(target.get(), CGRectMake(0, 100, 100, 40));
    // This subview covers 10 to 30 on both axes of the field. A touch at (20, 20) therefore lands
    // on it, and one at (60, 20) lands on the field itself.
    auto inner = addView(field.get(), CGRectMake(10, 10, 20, 20));

    // A plain view does not accept focus, so after this tap there is still no first responder.
    TactoAdditions::tap(label.get());
    EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
    TactoAdditions::tapAtPoint(field.get(), CGPointMake(20, 20));
    EXPECT_TRUE(field->isFirstResponder()) << "the touch went to a subview of it";
    // Focus is given up so that the drag checks below do not pass on the tap's result.
    field->resignFirstResponder();

    // A drag needs the touch on the receiver itself.
    TactoAdditions::dragFromPoint(field.get(), CGPointMake(20, 20), CGPointMake(30, 20));
    EXPECT_FALSE(field->isFirstResponder());
    TactoAdditions::dragFromPoint(field.get(), CGPointMake(60, 20), CGPointMake(70, 20));
    EXPECT_TRUE(field->isFirstResponder());
    (void)inner;
}

TEST_F(GestureEngineTest, MultiTapTiming)
{
    // Two taps, held for 100 ms and followed by 200 ms each: down at 0, up at 0.1, down at 0.3, up
    // at 0.4. The pause also follows the last tap, so the call returns at 0.6.
    ASSERT_TRUE(TactoAdditions::tapAtPoint(target.get(), CGPointMake(10, 10), 2, 100, 200));
    ASSERT_EQ(events().size(), 4u);
    expectTimes(times(), { 0, 0.1, 0.3, 0.4 }, "two taps");
    EXPECT_NEAR(elapsed(), 0.6, 1e-9);
    EXPECT_NE(events()[0].touches[0].touch, events()[2].touches[0].touch) << "a new touch for each tap";

    events().clear();
    // A count of zero is a success that sends nothing, not a refusal.
    EXPECT_TRUE(TactoAdditions::tapAtPoint(target.get(), CGPointMake(10, 10), 0, 100, 200));
    EXPECT_TRUE(events().empty());
}

TEST_F(GestureEngineTest, LongPressHoldsWithStationaryEvents)
{
    struct Case {
        double duration;
        size_t stationary;
    };
    // The hold is cut into steps of 0.01 seconds, and one fewer stationary event is sent than
    // there are steps: 1.5 seconds is 150 steps and gives 149. A duration of 0.01 or 0 gives none,
    // so the count must not wrap below zero, and the touch still begins and ends.
    for (const Case& c : { Case { 1.5, 149 }, Case { 0.5, 49 }, Case { 0.01, 0 }, Case { 0, 0 } }) {
        events().clear();
        ASSERT_TRUE(TactoAdditions::longPressAtPoint(target.get(), CGPointMake(10, 10), c.duration));
        ASSERT_EQ(events().size(), c.stationary + 2) << c.duration;
        EXPECT_EQ(events().front().touches[0].phase, UITouchPhaseBegan);
        EXPECT_EQ(events().back().touches[0].phase, UITouchPhaseEnded);
        // Skips the first and last events. Writing i + 1 on the left avoids subtracting from an
        // unsigned size.
        for (size_t i = 1; i + 1 < events().size(); ++i)
            EXPECT_EQ(events()[i].touches[0].phase, UITouchPhaseStationary);
    }
}

TEST_F(GestureEngineTest, LongPressFiresALongPressRecognizer)
{
    auto recognizer = make<UILongPressGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(recognizer.get());
    // The first press lasts 0.3 seconds and must leave the recognizer silent; the second lasts 1.0
    // second, long enough for it to begin and then end with the lift.
    TactoAdditions::longPressAtPoint(target.get(), CGPointMake(50, 50), 0.3);
    EXPECT_EQ(action->count, 0) << "shorter than the recognizer's 0.5 s";
    TactoAdditions::longPressAtPoint(target.get(), CGPointMake(50, 50), 1.0);
    EXPECT_GE(action->count, 1);
    ASSERT_FALSE(action->states.empty());
    EXPECT_EQ(action->states.front(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(action->states.back(), UIGestureRecognizerStateEnded);
}

TEST_F(GestureEngineTest, DragPointsAndSteps)
{
    // Without a step count the drag has three points: the start, the middle and the end. The move
    // goes out at once after the start and the lift 0.01 seconds later; another 0.01 follows
    // before the call returns.
    ASSERT_TRUE(TactoAdditions::dragFromPoint(target.get(), CGPointMake(10, 10), CGPointMake(110, 10)));
    EXPECT_EQ(phasesOf(0), (std::vector<UITouchPhase> { UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseEnded }));
    expectPoints(locationsOf(0), { { 110, 210 }, { 160, 210 }, { 210, 210 } }, "three steps");
    expectTimes(times(), { 0, 0, 0.01 }, "no step after the began event");
    EXPECT_NEAR(elapsed(), 0.02, 1e-9);

    struct Case {
        NSUInteger steps;
        std::vector<UITouchPhase> phases;
        std::vector<CGPoint> points;
    };
    // Two steps give just the two ends. One step has no second point, so the touch begins and ends
    // at the start and never reaches the destination. Zero steps send nothing, yet the call still
    // succeeds.
    const Case cases[] = {
        { 2, { UITouchPhaseBegan, UITouchPhaseEnded }, { { 110, 210 }, { 210, 210 } } },
        { 1, { UITouchPhaseBegan, UITouchPhaseEnded }, { { 110, 210 }, { 110, 210 } } },
        { 0, {}, {} },
    };
    for (const Case& c : cases) {
        events().clear();
        ASSERT_TRUE(TactoAdditions::dragFromPointToPoint(target.get(), CGPointMake(10, 10), CGPointMake(110, 10), c.steps));
        EXPECT_EQ(events().empty() ? std::vector<UITouchPhase> {} : phasesOf(0), c.phases) << c.steps;
        if (!events().empty())
            expectPoints(locationsOf(0), c.points, "steps");
    }
}

TEST_F(GestureEngineTest, PathSetsThatAreEmptyOrRaggedSendNothing)
{
    // Fingers move in step, one point of each path per event, so the paths must be of equal length
    // and not empty. Anything else counts as nothing to do: the call returns true and no event is
    // sent.
    EXPECT_TRUE(TactoAdditions::dragPointsAlongPaths(target.get(), {}));
    EXPECT_TRUE(TactoAdditions::dragPointsAlongPaths(target.get(), { {} }));
    EXPECT_TRUE(TactoAdditions::dragPointsAlongPaths(target.get(), { { { 0, 0 }, { 1, 1 }, { 2, 2 } }, { { 0, 0 }, { 1, 1 } } }));
    EXPECT_TRUE(TactoAdditions::dragPointsAlongPaths(target.get(), { { { 0, 0 }, { 1, 1 } }, {} }));
    EXPECT_TRUE(events().empty());
}

TEST_F(GestureEngineTest, AWindowReceiverTakesWindowPoints)
{
    // The points would be converted for any other view, but for a window they already are in the
    // right space.
    TactoAdditions::dragPointsAlongPaths(screen.get(), { { { 5, 6 }, { 7, 8 } } });
    expectPoints(locationsOf(0), { { 5, 6 }, { 7, 8 } }, "window points as given");
}

TEST_F(GestureEngineTest, PinchPoints)
{
    // The centre (100, 100) is (200, 300) in the window. The distance is how far each finger
    // travels: both start 90 points from the centre and stop 40 from it, so finger 1 goes from x
    // 110 to 160 in three points 25 apart.
    ASSERT_TRUE(TactoAdditions::pinchAtPoint(target.get(), CGPointMake(100, 100), 50.0, 3));
    ASSERT_EQ(events().size(), 3u);
    ASSERT_EQ(events()[0].touches.size(), 2u);
    // Window points: the target sits at (100, 200).
    expectPoints(locationsOf(0), { { 110, 300 }, { 135, 300 }, { 160, 300 } }, "finger 1");
    expectPoints(locationsOf(1), { { 290, 300 }, { 265, 300 }, { 240, 300 } }, "finger 2");

    events().clear();
    // Pinching out visits the same points in the opposite order.
    ASSERT_TRUE(TactoAdditions::pinchOutAtPoint(target.get(), CGPointMake(100, 100), 50.0, 3));
    expectPoints(locationsOf(0), { { 160, 300 }, { 135, 300 }, { 110, 300 } }, "finger 1 out");
    expectPoints(locationsOf(1), { { 240, 300 }, { 265, 300 }, { 290, 300 } }, "finger 2 out");

    // The given starts' y does not move the ends off the centre's line.
    events().clear();
    // The given starts (0, 0) and (200, 200) become (100, 200) and (300, 400) in the window, while
    // the ends are still 40 points to either side of the centre.
    TactoAdditions::pinchAtPoint(target.get(), CGPointMake(100, 100), CGPointMake(0, 0), CGPointMake(200, 200), 2);
    expectPoints(locationsOf(0), { { 100, 200 }, { 160, 300 } }, "finger 1 from a given start");
    expectPoints(locationsOf(1), { { 300, 400 }, { 240, 300 } }, "finger 2 from a given start");
}

TEST_F(GestureEngineTest, TwoFingerPinchFiresAPinchRecognizer)
{
    // A view takes a single touch by default, and both fingers land on this one.
    target->setMultipleTouchEnabled(true);
    auto recognizer = make<UIPinchGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(recognizer.get());
    ASSERT_TRUE(TactoAdditions::pinchOutAtPoint(target.get(), CGPointMake(100, 100), 40.0, 20));
    ASSERT_GE(action->count, 2);
    EXPECT_EQ(action->states.front(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(action->states.back(), UIGestureRecognizerStateEnded);
    // Fingers from 80 to 160 points apart; the lifting event adds no movement.
    EXPECT_NEAR(action->lastValue, 2.0, 0.06);
}

TEST_F(GestureEngineTest, RotationPoints)
{
    // One step stands for 2 degrees, so a smaller angle leaves no step to send; the call still
    // returns true.
    EXPECT_TRUE(TactoAdditions::twoFingerRotateAtPoint(target.get(), CGPointMake(100, 100), 1.9));
    EXPECT_TRUE(events().empty()) << "below 2 degrees";

    for (double angle : { 90.0, -90.0 }) {
        events().clear();
        ASSERT_TRUE(TactoAdditions::twoFingerRotateAtPoint(target.get(), CGPointMake(100, 100), angle));
        // 45 steps, the last at the full angle, then the lift where they rest.
        ASSERT_EQ(events().size(), 46u) << angle;
        std::vector<CGPoint> finger1, finger2;
        for (int i = 0; i < 46; ++i) {
            // Events 0 to 43 stand at 0, 2, 4 and so on up to 86 degrees. Event 44 is set to the
            // full angle instead of 88, so rounding never leaves the rotation short, and event 45
            // is the lift at the same place. The sign of the angle gives the direction.
            double degrees = i >= 44 ? angle : std::copysign(2.0 * i, angle);
            double theta = degrees / 180 * std::numbers::pi;
            // The fingers sit opposite each other on a circle of radius 80 around the centre,
            // which is (200, 300) in the window. Finger 1 starts on its right.
            finger1.push_back({ 200 + 80 * std::cos(theta), 300 + 80 * std::sin(theta) });
            finger2.push_back({ 200 - 80 * std::cos(theta), 300 - 80 * std::sin(theta) });
        }
        expectPoints(locationsOf(0), finger1, "finger 1");
        expectPoints(locationsOf(1), finger2, "finger 2");
    }

    // One point per finger: begun and ended at the full angle.
    events().clear();
    // Three degrees hold just one whole step of 2, so there is a single point, and it is placed at
    // 3 degrees rather than at 0.
    ASSERT_TRUE(TactoAdditions::twoFingerRotateAtPoint(target.get(), CGPointMake(100, 100), 3));
    EXPECT_EQ(phasesOf(0), (std::vector<UITouchPhase> { UITouchPhaseBegan, UITouchPhaseEnded }));
    double theta = 3.0 / 180 * std::numbers::pi;
    expectPoints(locationsOf(0), { { 200 + 80 * std::cos(theta), 300 + 80 * std::sin(theta) }, { 200 + 80 * std::cos(theta), 300 + 80 * std::sin(theta) } },
        "one point");
}

TEST_F(GestureEngineTest, RotationFiresARotationRecognizer)
{
    target->setMultipleTouchEnabled(true);
    auto recognizer = make<UIRotationGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(recognizer.get());
    ASSERT_TRUE(TactoAdditions::twoFingerRotateAtPoint(target.get(), CGPointMake(100, 100), 60));
    ASSERT_GE(action->count, 2);
    // Clockwise on screen is positive; the lifting event adds no movement.
    EXPECT_NEAR(action->lastValue, 60.0 / 180 * std::numbers::pi, 0.08);
}

TEST_F(GestureEngineTest, RunnerValuesBeyondTheirLimitsAreRefused)
{
    const double nan = std::nan("");
    const double inf = INFINITY;
    struct Case {
        const char* name;
        // The second argument is where the reason is written; it may be null, and each case is run
        // both ways.
        std::function<bool(UIView*, std::string*)> gesture;
        const char* reason;
    };
    // Most numeric cases lie just past their limit, such as 1001 steps or 101 taps. The huge step
    // count must be refused before any points are built, as it would ask for about a million
    // million of them. NaN needs a check of its own because a comparison such as nan > 1800 is
    // false and would let it through.
    const Case cases[] = {
        { "steps", [](UIView* v, std::string* f) { return TactoAdditions::dragFromPointToPoint(v, { 0, 0 }, { 10, 10 }, 1001, f); }, "Gesture steps exceed the limit of 1000." },
        { "huge steps", [](UIView* v, std::string* f) { return TactoAdditions::pinchAtPoint(v, { 50, 50 }, 10.0, NSUInteger(1) << 40, f); }, "Gesture steps exceed the limit of 1000." },
        { "tap count", [](UIView* v, std::string* f) { return TactoAdditions::tapAtPoint(v, { 1, 1 }, 101, 0, 0, f); }, "Tap count exceeds the limit of 100." },
        { "tap down delay", [](UIView* v, std::string* f) { return TactoAdditions::tapAtPoint(v, { 1, 1 }, 1, 10001, 0, f); }, "Tap delays must be between 0 and 10000 milliseconds." },
        { "negative tap up delay", [](UIView* v, std::string* f) { return TactoAdditions::tapAtPoint(v, { 1, 1 }, 1, 0, -1, f); }, "Tap delays must be between 0 and 10000 milliseconds." },
        { "angle", [](UIView* v, std::string* f) { return TactoAdditions::twoFingerRotateAtPoint(v, { 1, 1 }, 1801, f); }, "Rotation angle must be a finite number of at most 1800 degrees." },
        { "NaN angle", [nan](UIView* v, std::string* f) { return TactoAdditions::twoFingerRotateAtPoint(v, { 1, 1 }, nan, f); }, "Rotation angle must be a finite number of at most 1800 degrees." },
        { "infinite angle", [inf](UIView* v, std::string* f) { return TactoAdditions::twoFingerRotateAtPoint(v, { 1, 1 }, -inf, f); }, "Rotation angle must be a finite number of at most 1800 degrees." },
        { "press duration", [nan](UIView* v, std::string* f) { return TactoAdditions::longPressAtPoint(v, { 1, 1 }, nan, f); }, "Long press duration must be a finite number of at most 60 seconds." },
        { "NaN point", [nan](UIView* v, std::string* f) { return TactoAdditions::tapAtPoint(v, { nan, 1 }, f); }, "Gesture points must be finite numbers." },
        { "infinite pinch distance", [inf](UIView* v, std::string* f) { return TactoAdditions::pinchOutAtPoint(v, { 1, 1 }, inf, 3, f); }, "Gesture points must be finite numbers." },
        { "NaN in a path", [nan](UIView* v, std::string* f) { return TactoAdditions::dragPointsAlongPaths(v, { { { 0, 0 }, { nan, 0 } } }, f); }, "Gesture points must be finite numbers." },
    };
    for (const Case& c : cases) {
        std::string failure;
        EXPECT_FALSE(c.gesture(target.get(), &failure)) << c.name;
        EXPECT_EQ(failure, c.reason) << c.name;
        EXPECT_FALSE(c.gesture(target.get(), nullptr)) << c.name << " without a failure place";
    }
    EXPECT_TRUE(events().empty());
    // An exact zero shows that the refusal comes before the first spin of the run loop, not merely
    // before the first event.
    EXPECT_EQ(elapsed(), 0);
}

TEST_F(GestureEngineTest, ReplayKeepsTheRecordedGapsBeforeEachEvent)
{
    // Only the differences between recorded times count: 10.00, 10.05 and 10.30 are replayed at 0,
    // 0.05 and 0.30. The usual 0.01 second spin after the last event makes the total 0.31.
    auto events3 = NSArray::arrayWithObjects({
        recordedEvent({ { "0x1", 10.00, UITouchPhaseMoved, { 110, 210 } } }),
        recordedEvent({ { "0x1", 10.05, UITouchPhaseMoved, { 120, 220 } } }),
        recordedEvent({ { "0x1", 10.30, UITouchPhaseEnded, { 130, 230 } } }),
    });
    ASSERT_TRUE(TactoAdditions::playTouchEvents(target.get(), events3.get()));
    expectTimes(times(), { 0, 0.05, 0.30 }, "replay");
    EXPECT_NEAR(elapsed(), 0.31, 1e-9);
    EXPECT_EQ(phasesOf(0), (std::vector<UITouchPhase> { UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseEnded }))
        << "a touch first seen as moved begins";
    expectPoints(locationsOf(0), { { 110, 210 }, { 120, 220 }, { 130, 230 } }, "recorded window points");
    EXPECT_EQ(events()[0].touches[0].touch, events()[2].touches[0].touch) << "one live touch per recorded id";
    EXPECT_EQ(events()[0].touches[0].touch->view(), target.get());
}

TEST_F(GestureEngineTest, ReplaySendsEventsWithoutTouchesInTheirPlace)
{
    // Watches at the application, because events without touches do not show up in the window's
    // log; the phases read from that log further down cover just the three events with a touch.
    ApplicationEventWatch watch;
    // Covers both forms of an event without touches: one whose touch set was never assigned and
    // one whose set is empty. Neither has a time of its own, so the gap from 10.00 to 10.20 is
    // measured across the event between them and is not lost.
    auto recording = NSArray::arrayWithObjects({
        make<BVTouchesEventInfo>(),
        recordedEvent({ { "0x1", 10.00, UITouchPhaseBegan, { 110, 210 } } }),
        make<BVTouchesEventInfo>(),
        recordedEvent({ { "0x1", 10.20, UITouchPhaseMoved, { 120, 220 } } }),
        recordedEvent({}),
        recordedEvent({ { "0x1", 10.50, UITouchPhaseEnded, { 130, 230 } } }),
    });
    ASSERT_TRUE(TactoAdditions::playTouchEvents(target.get(), recording.get()));
    std::vector<double> sentTimes;
    std::vector<size_t> counts;
    for (auto& sent : watch.sent) {
        sentTimes.push_back(sent.time - start);
        counts.push_back(sent.touchCount);
    }
    EXPECT_EQ(counts, (std::vector<size_t> { 0, 1, 0, 1, 0, 1 })) << "every recorded event goes out, in order";
    expectTimes(sentTimes, { 0, 0, 0, 0.2, 0.2, 0.5 }, "an event without touches follows its predecessor; gaps run between timed events");
    EXPECT_NEAR(elapsed(), 0.51, 1e-9);
    EXPECT_EQ(phasesOf(0), (std::vector<UITouchPhase> { UITouchPhaseBegan, UITouchPhaseMoved, UITouchPhaseEnded }));
}

TEST_F(GestureEngineTest, ReplayCancelsTheTouchesItLeavesDown)
{
    auto control = make<UIControl>(CGRectMake(0, 0, 200, 200));
    target->addSubview(control.get());
    control->addTarget(action.get(), "fired:"_sel, UIControlEventTouchCancel);
    auto press = make<UILongPressGestureRecognizer>(action.get(), "fired:"_sel);
    // When a long press is recognized it normally cancels the touch in its view. That is turned
    // off here so that the recognizer does not do the cancelling that is expected of the replay.
    press->setCancelsTouchesInView(false);
    target->addGestureRecognizer(press.get());
    struct Case {
        const char* name;
        Ref<NSArray> recording;
        std::vector<UITouchPhase> lastPhases;
    };
    // Each recording should finish with exactly one cancelled touch. With two fingers, 0x1 has
    // been lifted and must not be cancelled as well, so the last event holds 0x2 alone. In the
    // final case the recording does the cancelling itself and no second cancel may follow.
    const Case cases[] = {
        { "began only", NSArray::arrayWithObjects({ recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 150, 250 } } }) }),
            { UITouchPhaseCancelled } },
        { "began then moved",
            NSArray::arrayWithObjects({ recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 150, 250 } } }),
                recordedEvent({ { "0x1", 1.1, UITouchPhaseMoved, { 160, 260 } } }) }),
            { UITouchPhaseCancelled } },
        { "a long press never lifted",
            NSArray::arrayWithObjects({ recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 150, 250 } } }),
                recordedEvent({ { "0x1", 2.0, UITouchPhaseStationary, { 150, 250 } } }) }),
            { UITouchPhaseCancelled } },
        { "one of two touches ends",
            NSArray::arrayWithObjects({ recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 150, 250 } }, { "0x2", 1.0, UITouchPhaseBegan, { 250, 250 } } }),
                recordedEvent({ { "0x1", 1.1, UITouchPhaseEnded, { 150, 250 } }, { "0x2", 1.1, UITouchPhaseMoved, { 250, 260 } } }) }),
            { UITouchPhaseCancelled } },
        { "cancelled by the recording", NSArray::arrayWithObjects({ recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 150, 250 } } }),
                recordedEvent({ { "0x1", 1.1, UITouchPhaseCancelled, { 150, 250 } } }) }),
            { UITouchPhaseCancelled } },
    };
    size_t before = UITouchDelivery::shared().liveTouchCount();
    for (const Case& c : cases) {
        events().clear();
        action->count = 0;
        ASSERT_TRUE(TactoAdditions::playTouchEvents(target.get(), c.recording.get())) << c.name;
        // Compared with the count from before the replays, so touches that were already live do
        // not matter. A touch left down would raise it and could disturb later gestures.
        EXPECT_EQ(UITouchDelivery::shared().liveTouchCount(), before) << c.name;
        ASSERT_FALSE(events().empty()) << c.name;
        std::vector<UITouchPhase> last;
        for (auto& touch : events().back().touches)
            last.push_back(touch.phase);
        EXPECT_EQ(last, c.lastPhases) << c.name << ": only the touches left down are cancelled";
        // Also after a press long enough to be recognized, the cancel has to bring the recognizer
        // back to its resting state.
        EXPECT_EQ(press->state(), UIGestureRecognizerStatePossible) << c.name;
    }
    control->removeFromSuperview();
}

TEST_F(GestureEngineTest, AGestureStoppedByTheAppsExceptionCancelsItsTouches)
{
    auto control = make<UIControl>(CGRectMake(0, 0, 200, 200));
    target->addSubview(control.get());
    auto raising = make<BVTestRaisingTarget>();
    // The exception is thrown while the beginning of the touch is being delivered, when the finger
    // is already down and its lift has not been sent.
    control->addTarget(raising.get(), "raise:"_sel, UIControlEventTouchDown);
    control->addTarget(action.get(), "fired:"_sel, UIControlEventTouchCancel);
    size_t before = UITouchDelivery::shared().liveTouchCount();
    auto recording = NSArray::arrayWithObjects({ recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 150, 250 } } }),
        recordedEvent({ { "0x1", 1.1, UITouchPhaseEnded, { 150, 250 } } }) });
    // The exception must still reach the caller. Cancelling the touch is done on the way out and
    // must not swallow it.
    EXPECT_THROW(TactoAdditions::playTouchEvents(target.get(), recording.get()), NSException);
    EXPECT_THROW(TactoAdditions::tapAtPoint(target.get(), CGPointMake(50, 50)), NSException);
    EXPECT_THROW(TactoAdditions::dragFromPoint(target.get(), CGPointMake(50, 50), CGPointMake(60, 60)), NSException);
    EXPECT_EQ(UITouchDelivery::shared().liveTouchCount(), before);
    EXPECT_EQ(action->count, 3) << "the control heard each touch cancelled";
    // Three gestures with two events each: the touch that begins and raises, then its cancel. The
    // cancels are therefore at the odd positions 1, 3 and 5.
    ASSERT_EQ(events().size(), 6u);
    for (size_t i = 1; i < events().size(); i += 2)
        EXPECT_EQ(events()[i].touches.at(0).phase, UITouchPhaseCancelled) << "event " << i;

    // The raising action is swapped for a harmless one, so the next tap shows that the earlier
    // failures left no state behind that blocks the control.
    control->removeTarget(raising.get(), "raise:"_sel, UIControlEventTouchDown);
    control->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);
    action->count = 0;
    ASSERT_TRUE(TactoAdditions::tapAtPoint(target.get(), CGPointMake(50, 50)));
    EXPECT_EQ(action->count, 1) << "a later tap still works";
    control->removeFromSuperview();
}

TEST_F(GestureEngineTest, ReplayedLongPressIsALongPress)
{
    auto recognizer = make<UILongPressGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(recognizer.get());
    // Nothing was recorded between the start and the lift. The replay adds no events to fill the
    // second, but it must let the run loop go on during the wait, or the recognizer could not
    // begin before the finger is lifted.
    auto press = NSArray::arrayWithObjects({
        recordedEvent({ { "0xa", 3.0, UITouchPhaseBegan, { 150, 250 } } }),
        recordedEvent({ { "0xa", 4.0, UITouchPhaseEnded, { 150, 250 } } }),
    });
    ASSERT_TRUE(TactoAdditions::playTouchEvents(target.get(), press.get()));
    expectTimes(times(), { 0, 1.0 }, "held for the recorded second");
    ASSERT_FALSE(action->states.empty());
    EXPECT_EQ(action->states.front(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(action->states.back(), UIGestureRecognizerStateEnded);
}

TEST_F(GestureEngineTest, ReplayOfTwoFingers)
{
    // Touches recorded in one event must go out together in one event, with a separate live touch
    // for each of the two identifiers.
    auto twoFingers = NSArray::arrayWithObjects({
        recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 110, 210 } }, { "0x2", 1.0, UITouchPhaseBegan, { 190, 210 } } }),
        recordedEvent({ { "0x1", 1.1, UITouchPhaseEnded, { 110, 220 } }, { "0x2", 1.1, UITouchPhaseEnded, { 190, 220 } } }),
    });
    ASSERT_TRUE(TactoAdditions::playTouchEvents(target.get(), twoFingers.get()));
    ASSERT_EQ(events().size(), 2u);
    ASSERT_EQ(events()[1].touches.size(), 2u);
    EXPECT_NE(events()[1].touches[0].touch, events()[1].touches[1].touch);
    for (auto& touch : events()[1].touches)
        EXPECT_EQ(touch.phase, UITouchPhaseEnded);
}

TEST_F(GestureEngineTest, ReplayRefusesBadRecordings)
{
    struct Case {
        const char* name;
        Ref<NSArray> events;
        const char* reason;
    };
    // The gap from 1 to 11.5 is 10.5 seconds, over the limit of 10, and phase 5 is the first value
    // past the highest one allowed.
    const Case cases[] = {
        { "a long gap", NSArray::arrayWithObjects({ recordedEvent({ { "1", 1, UITouchPhaseBegan, { 1, 1 } } }), recordedEvent({ { "1", 11.5, UITouchPhaseEnded, { 1, 1 } } }) }),
            "Recorded touches are more than 10 seconds apart." },
        { "a NaN time", NSArray::arrayWithObjects({ recordedEvent({ { "1", std::nan(""), UITouchPhaseBegan, { 1, 1 } } }) }),
            "Recorded touches must have finite times and locations." },
        { "an infinite location", NSArray::arrayWithObjects({ recordedEvent({ { "1", 1, UITouchPhaseBegan, { INFINITY, 1 } } }) }),
            "Recorded touches must have finite times and locations." },
        { "phase 5", NSArray::arrayWithObjects({ recordedEvent({ { "1", 1, UITouchPhase(5), { 1, 1 } } }) }), "Recorded touches must have phases from 0 to 4." },
        { "not an info", NSArray::arrayWithObjects({ NSString::create("touch") }), "Recorded touches hold something that is not a touches event." },
    };
    for (const Case& c : cases) {
        std::string failure;
        EXPECT_FALSE(TactoAdditions::playTouchEvents(target.get(), c.events.get(), &failure)) << c.name;
        EXPECT_EQ(failure, c.reason) << c.name;
    }
    // The first event of the long gap recording is valid by itself, so an empty log shows that a
    // recording is checked as a whole before any of it is played.
    EXPECT_TRUE(events().empty());

    // Nothing to play is no failure.
    EXPECT_TRUE(TactoAdditions::playTouchEvents(target.get(), nullptr));
    EXPECT_TRUE(TactoAdditions::playTouchEvents(target.get(), NSArray::arrayWithObjects({ make<BVTouchesEventInfo>() }).get()));
    EXPECT_TRUE(events().empty());
}

TEST_F(GestureEngineTest, EventWithoutATouch)
{
    // Without a touch the call still returns the application's shared event, emptied of touches,
    // instead of null.
    UIEvent* event = TactoAdditions::eventWithTouch(target.get(), nullptr);
    EXPECT_EQ(event, UIApplication::sharedApplication()->touchesEvent());
    EXPECT_TRUE(event->touchList().empty());
}

TEST_F(GestureEngineTest, WindowOrIdentityWindow)
{
    EXPECT_EQ(TactoAdditions::windowOrIdentityWindow(target.get()), screen.get());
    // Any transform other than the identity rules a window out, even when the view is in it, and
    // another window is returned in its place.
    screen->setTransform(CGAffineTransformMakeRotation(0.5));
    EXPECT_NE(TactoAdditions::windowOrIdentityWindow(target.get()), screen.get());
    EXPECT_EQ(TactoAdditions::windowOrIdentityWindow(target.get()), window.get()) << "the first untransformed window listed";
    // Put back so that the window is hidden and gives up key status in its normal state.
    screen->setTransform(CGAffineTransformIdentity);
}
