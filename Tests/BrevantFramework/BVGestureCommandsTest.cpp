/*
 * Sends gesture commands as JSON messages through a BVAutomation and checks the reply, the touch
 * events a recording window saw and the sleeps a test clock noted. The fixture puts one 200 x 100
 * point target in a fresh window for each test; run() clears the recorded events, dispatches one
 * command and returns its payload, where code 100 is success and 200 a failure with a reason.
 * Expected points are mostly written in the target's own coordinates and moved by inWindow()
 * before they are compared. The wrapper source that decides how found views are wrapped is shared
 * by all queries, so SetUp saves it and TearDown puts it back. Later tests bypass run() to read,
 * write and execute the descriptors directly.
 */
#include "BVGestureTestSupport.h"
#include "BVQueryTestSupport.h"
#include "BVCommandTestSupport.h"

#include "BVApplication.h"
#include "BVAutomation.h"
#include "BVDragDescriptor.h"
#include "BVJSONCoder.h"
#include "BVPinchDescriptor.h"
#include "BVQueryStart.h"
#include "BVRotateDescriptor.h"
#include "BVSwipeDescriptor.h"
#include "BVTapDescriptor.h"
#include "BVTouchesDescriptor.h"
#include "BVTouchesEventInfo.h"
#include "BVView.h"
#include "BVViewFactory.h"
#include "ClassBuilder.h"
#include "NSKeyedArchiver.h"
#include "UIButton.h"
#include "UIControl.h"
#include "UILongPressGestureRecognizer.h"
#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIRotationGestureRecognizer.h"
#include "UISwipeGestureRecognizer.h"
#include "UITouchDelivery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using nlohmann::json;

// The view the commands' queries look for.
class GestureCommandTargetView : public UIView {
    OBJC_CLASS(GestureCommandTargetView, UIView)
public:
    using UIView::UIView;
};
OBJC_IMPLEMENT_CLASS(GestureCommandTargetView)

// A control the queries look for, for taps and replays that must fire it.
class GestureCommandTargetControl : public UIControl {
    OBJC_CLASS(GestureCommandTargetControl, UIControl)
public:
    using UIControl::UIControl;
};
OBJC_IMPLEMENT_CLASS(GestureCommandTargetControl)

// Turns a view by each change of a rotation recognizer's reading and lets
// go at the lift, as a photo under the fingers does in a host app.
class GestureCommandTurningTarget : public NSObject {
    OBJC_CLASS(GestureCommandTurningTarget, NSObject)
public:
    // The recognizer reports the total rotation since it began, so only the difference from the
    // last reading is added to the view. Readings of 0.1 and then 0.25 radians turn the view by
    // 0.1 and then by 0.15. Adding the readings themselves would turn it by 0.35.
    void rotate(NSObject* sender)
    {
        // The sender must be a rotation recognizer, since the cast result is used straight away.
        auto* rotation = objc_cast<UIRotationGestureRecognizer>(sender);
        // The final call turns nothing and sets the reading back to zero, because the next gesture
        // counts from zero again. Without the reset, a second gesture would first undo the first
        // one's angle. It also means that the full angle has to arrive in a move before the lift.
        if (rotation->state() == UIGestureRecognizerStateEnded) {
            last = 0;
            return;
        }
        view->setTransform(CGAffineTransformRotate(view->transform(), rotation->rotation() - last));
        last = rotation->rotation();
    }
    // Makes the method reachable under the selector that the test passes to the recognizer.
    static void describe(objc::ClassBuilder<GestureCommandTurningTarget>& b) { b.method<&GestureCommandTurningTarget::rotate>("rotate:"); }
    // Must be set before the first gesture, since rotate() uses it without a check.
    Ref<UIView> view;
    // The reading, in radians, that is already part of the view's transform.
    double last { 0 };
};
OBJC_IMPLEMENT_CLASS(GestureCommandTurningTarget)

// A wrapper family with gestures of its own: the commands must go through it.
class GestureCommandFamilyWrapper : public BVView {
    OBJC_CLASS(GestureCommandFamilyWrapper, BVView)
public:
    // Records the call and sends no touch, so a test can tell this override from the engine's own
    // tap by the empty event list. The point is noted as received, in the view's coordinates: (3,
    // 4) becomes "tapAtPoint {3, 4}".
    BVGestureResult tapAtPoint(CGPoint point) override
    {
        calls.push_back("tapAtPoint " + NSStringFromCGPoint(point));
        return {};
    }
    // The step count is recorded too, which shows the value the command settled on when the
    // message gave none.
    BVGestureResult dragFromPointToPoint(CGPoint from, CGPoint to, unsigned long steps) override
    {
        calls.push_back("drag " + NSStringFromCGPoint(from) + " " + NSStringFromCGPoint(to) + " " + std::to_string(steps));
        return {};
    }
    // Static because the query creates the wrappers and the test holds no instance of them. The
    // list outlives a test, so a test clears it before it runs a command.
    static inline std::vector<std::string> calls;
};
OBJC_IMPLEMENT_CLASS(GestureCommandFamilyWrapper)

namespace {

// A query is an array of steps, here a single one. json::array spells out the outer level because
// the library otherwise guesses between array and object from bare braces.
const json kTargetQuery = json::array({ { { "class", "GestureCommandTargetView" } } });
const json kControlQuery = json::array({ { { "class", "GestureCommandTargetControl" } } });

// The target lies at (100, 200) of the window, 200 x 100 points.
constexpr CGRect kTargetFrame { { 100, 200 }, { 200, 100 } };

// Moves a point of the target by the target's origin: the centre (100, 50) becomes (200, 250) in
// the window. This holds while the target is a direct child of a window at the origin and has no
// transform.
CGPoint inWindow(CGPoint viewPoint)
{
    return CGPointMake(viewPoint.x + kTargetFrame.origin.x, viewPoint.y + kTargetFrame.origin.y);
}

using bv_command_test::codeOf;

// One finger at one moment of a recording. The location is in window coordinates, not in those of
// the target.
struct RecordedTouch {
    const char* identifier;
    double time;
    UITouchPhase phase;
    CGPoint location;
};

// Builds one event from the state of every finger at that moment. A recording is an array of such
// events in order of time.
Ref<BVTouchesEventInfo> recordedEvent(std::vector<RecordedTouch> touches)
{
    std::vector<Ref<NSObject>> snapshots;
    for (const RecordedTouch& recorded : touches) {
        auto touch = BVTouch::touch();
        // The identifier ties the snapshots of one finger together across events: "0x1" in a began
        // event and "0x1" in an ended event are the same touch.
        touch->setUiTouchId(NSString::create(recorded.identifier).get());
        touch->setTimestamp(recorded.time);
        touch->setPhase(recorded.phase);
        touch->setLocationInWindow(recorded.location);
        snapshots.push_back(touch);
    }
    auto info = make<BVTouchesEventInfo>();
    // A set has no order, so fingers can be told apart by their identifiers only, not by their
    // place in the list.
    info->setTouchSet(make<NSSet>(std::move(snapshots)));
    return info;
}

// Shorthand for an event with a single finger.
Ref<BVTouchesEventInfo> recordedEvent(const char* identifier, double time, UITouchPhase phase, CGPoint location)
{
    return recordedEvent({ { identifier, time, phase, location } });
}

// The "touches" text, made with the real archiver.
std::string archivedText(NSObject* touches)
{
    // The order matters here: the archiver completes the data in finishEncoding(), so the base64
    // text may be taken only after that call. The root goes under the key "touches".
    auto data = NSMutableData::data();
    auto archiver = NSKeyedArchiver::initForWritingWithMutableData(data.get());
    archiver->encodeObject(touches, "touches");
    archiver->finishEncoding();
    return data->base64EncodedString();
}

// The base class supplies the simulated clock and the window that is key outside these tests.
// Members with initializers are made anew for each test, since gtest constructs one fixture object
// per test.
class BVGestureCommandsTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        // Must be read before the next line replaces it; otherwise TearDown would restore the
        // test's own source and later tests would inherit it.
        m_previousSource = BVQuery::wrapperSource();
        bv_query_test::wrapFoundViewsIn<BVView>();

        // The automation starts empty of these commands, so run() depends on this step.
        bv_command_test::loadShippedCommands(automation.get());

        // This window takes the key status and records each event sent to it. At 320 x 568 points
        // it holds the target, which spans (100, 200) to (300, 300), with room around it.
        screen = make<bv_test::BVTestRecordingWindow>(CGRectMake(0, 0, 320, 568));
        screen->makeKeyAndVisible();
        target = make<GestureCommandTargetView>(kTargetFrame);
        screen->addSubview(target.get());
        // Comes last so that a wait during set-up is not counted as a command's own.
        clock.clearSleeps();
    }
    void TearDown() override
    {
        // Undoes SetUp before the base class cleans up: first the shared wrapper source, then the
        // views, then the key window, which goes back to the base fixture's window.
        BVQuery::setWrapperSource(m_previousSource);
        target->removeFromSuperview();
        screen->setHidden(true);
        screen->resignKeyWindow();
        window->makeKeyWindow();
        UIKitTest::TearDown();
    }

    // The payload of one command through the dispatcher. The query (when
    // given) runs once, so a target that is absent fails at once.
    json run(const char* command, json params)
    {
        // Only a query without a timeout of its own is changed. A message without a query is
        // passed on as it is, so tests of that case see the real behaviour. Params are taken by
        // value, so the caller's JSON stays untouched.
        if (params.is_object() && params.contains("query") && !params.contains("queryTimeout"))
            params["queryTimeout"] = 0;
        auto message = bv_command_test::commandMessage(command, std::move(params));
        // Both lines belong before the dispatch: event times are compared with this start, and
        // events() must hold only what this command sends.
        start = clock.now();
        screen->events.clear();
        return automation->payloadForMessage(message.get());
    }
    // Works on its own copy, so the const tables can pass their params in again and again. A query
    // already present is overwritten.
    json onTarget(json params)
    {
        params["query"] = kTargetQuery;
        return params;
    }

    // Refers to the window's own list, which the next run() empties. Read what is needed from it
    // before running another command.
    std::vector<bv_test::SentEvent>& events() { return screen->events; }
    // The window points of one finger, one for each event, in the order sent. With no events the
    // path is empty. The finger is an index into the touches of an event, and at() throws if an
    // event has fewer of them.
    std::vector<CGPoint> fingerPath(size_t finger)
    {
        std::vector<CGPoint> path;
        for (auto& event : events())
            path.push_back(event.touches.at(finger).location);
        return path;
    }

    Ref<BVAutomation> automation = make<BVAutomation>();
    Ref<bv_test::BVTestRecordingWindow> screen;
    Ref<GestureCommandTargetView> target;
    // Counts the actions it receives and keeps the recognizer states and last values. A test that
    // needs a clean count midway resets it or makes a new one.
    Ref<bv_test::BVTestActionTarget> action = make<bv_test::BVTestActionTarget>();
    double start { 0 };
    BVQueryWrapperSource m_previousSource;
};

// The tolerance absorbs rounding in the interpolated coordinates and is far below anything that
// could matter on a screen.
void expectPoint(CGPoint actual, CGPoint expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

// Compares number and order of points as well as their places.
void expectPath(const std::vector<CGPoint>& actual, const std::vector<CGPoint>& expected, const std::string& what)
{
    // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the shorter
    // list. The calling test goes on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        expectPoint(actual[i], expected[i], what + " point " + std::to_string(i));
}

// Seconds slept after a tap command. The pause follows even when a count of 0 sent no touch, but
// not when the tap type is unknown.
const std::vector<double> kTapWait { 0.6 };
const std::vector<double> kNoWait {};

// Each tap is two events, began and ended, so three taps give six. Centre-left and centre-right
// lie at a quarter and three quarters of the width: 50 and 150 of 200. A negative coordinate means
// unset and takes the centre's value on that axis, so (10, -1) becomes (10, 50).
TEST_F(BVGestureCommandsTest, EveryTapTypeTapsItsPointAndWaits)
{
    // The point is in the target's coordinates and is compared with the first event only. It is
    // ignored for a case that expects no events.
    struct Case {
        const char* name;
        json params;
        size_t events;
        CGPoint viewPoint;
        std::vector<double> sleeps;
    };
    const Case cases[] = {
        { "centre of the frame size", { { "tapType", 0 } }, 2, { 100, 50 }, kTapWait },
        { "given point", { { "tapType", 1 }, { "point", { { "x", 10 }, { "y", 20 } } } }, 2, { 10, 20 }, kTapWait },
        { "point missing is the origin", { { "tapType", 1 } }, 2, { 0, 0 }, kTapWait },
        { "centre-left", { { "tapType", 2 } }, 2, { 50, 50 }, kTapWait },
        { "centre-right", { { "tapType", 3 } }, 2, { 150, 50 }, kTapWait },
        { "long press: began, 149 stationary, ended", { { "tapType", 4 } }, 151, { 100, 50 }, kTapWait },
        { "multi-tap without a point taps the centre once", { { "tapType", 5 } }, 2, { 100, 50 }, kTapWait },
        { "multi-tap with an unset y", { { "tapType", 5 }, { "point", { { "x", 10 }, { "y", -1 } } } }, 2, { 10, 50 }, kTapWait },
        { "multi-tap of three", { { "tapType", 5 }, { "tapCount", 3 } }, 6, { 100, 50 }, kTapWait },
        { "multi-tap count 0 taps nothing", { { "tapType", 5 }, { "tapCount", 0 } }, 0, {}, kTapWait },
        { "unknown type", { { "tapType", 9 } }, 0, {}, kNoWait },
    };
    for (const Case& c : cases) {
        // run() clears the events but not the sleeps, so the waits of the previous case have to be
        // dropped here.
        clock.clearSleeps();
        json payload = run("ios.tap", onTarget(c.params));
        EXPECT_EQ(codeOf(payload), 100) << c.name << ": " << payload.dump();
        EXPECT_EQ(events().size(), c.events) << c.name;
        if (!events().empty())
            expectPoint(events().front().touches.at(0).location, inWindow(c.viewPoint), c.name);
        EXPECT_EQ(clock.sleeps(), c.sleeps) << c.name;
    }
}

TEST_F(BVGestureCommandsTest, MultiTapDelaysAreWholeMilliseconds)
{
    // The fraction is cut off, not rounded: 150.9 becomes 150, where rounding would give 151. The
    // up delay is left out and counts as 0, so the second tap begins at the very moment the first
    // one ends.
    json payload = run("ios.tap", onTarget({ { "tapType", 5 }, { "tapCount", 2 }, { "tapDownDelay", 150.9 } }));
    ASSERT_EQ(codeOf(payload), 100) << payload.dump();
    ASSERT_EQ(events().size(), 4u);
    // 150 ms after each began event, 0 ms after each ended one.
    const double expected[] = { 0, 0.150, 0.150, 0.300 };
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(events()[i].time - start, expected[i], 1e-6) << "event " << i;
    EXPECT_EQ(events()[1].touches.at(0).phase, UITouchPhaseEnded);
}

TEST_F(BVGestureCommandsTest, TapFiresAButtonsTouchUpInside)
{
    // A real button shows that the synthetic touches go through normal control tracking, not just
    // that events were sent.
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(20, 40, 80, 40));
    button->setTitle("Go", UIControlStateNormal);
    screen->addSubview(button.get());
    button->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);
    const json buttonQuery = json::array({ { { "class", "UIButton" } } });
    EXPECT_EQ(codeOf(run("ios.tap", { { "query", buttonQuery }, { "tapType", 0 } })), 100);
    EXPECT_EQ(action->count, 1);
    // Outside the button's bounds the touch ends outside: no action.
    EXPECT_EQ(codeOf(run("ios.tap", { { "query", buttonQuery }, { "tapType", 1 }, { "point", { { "x", 200 }, { "y", 20 } } } })), 100);
    EXPECT_EQ(action->count, 1);
    // Centre-right of an 80 x 40 button is (60, 20), still inside, so the count rises from 1 to 2.
    EXPECT_EQ(codeOf(run("ios.tap", { { "query", buttonQuery }, { "tapType", 3 } })), 100);
    EXPECT_EQ(action->count, 2);
    button->removeFromSuperview();
}

// Calls the dispatcher from a second thread, so run() cannot be used here. The action must still
// fire exactly once and the same wait must follow.
TEST_F(BVGestureCommandsTest, TapFromTheCommandThreadRunsOnTheMainThread)
{
    auto control = make<GestureCommandTargetControl>(CGRectMake(20, 40, 80, 40));
    screen->addSubview(control.get());
    control->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);
    // The zero timeout is given by hand, since run() is not there to add it.
    auto message = bv_command_test::commandMessage("ios.tap", { { "query", kControlQuery }, { "queryTimeout", 0 }, { "tapType", 0 } });
    json payload = bv_command_test::replyFromCommandThread(automation.get(), message);
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(action->count, 1);
    EXPECT_EQ(clock.sleeps(), kTapWait);
    control->removeFromSuperview();
}

TEST_F(BVGestureCommandsTest, LongPressTapTypeFiresALongPressRecognizer)
{
    auto recognizer = make<UILongPressGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(recognizer.get());
    // The 151 events span 1.5 seconds, long enough for a recognizer with default settings to begin
    // while the finger is still down and to end at the lift.
    ASSERT_EQ(codeOf(run("ios.tap", onTarget({ { "tapType", 4 } }))), 100);
    ASSERT_FALSE(action->states.empty());
    EXPECT_EQ(action->states.front(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(action->states.back(), UIGestureRecognizerStateEnded);
    EXPECT_NEAR(events().back().time - start, 1.5, 1e-6);
}

// The finger goes from (20, 20) to (160, 80), which is 140 across and 60 down. The translation
// keeps the ratio 60 to 140 even though its length is short of the full path.
TEST_F(BVGestureCommandsTest, DragMovesAPanRecognizer)
{
    auto recognizer = make<UIPanGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(recognizer.get());
    json payload = run("ios.drag", onTarget({ { "dragType", 0 }, { "fromPoint", { { "x", 20 }, { "y", 20 } } }, { "toPoint", { { "x", 160 }, { "y", 80 } } }, { "steps", 10 } }));
    ASSERT_EQ(codeOf(payload), 100) << payload.dump();
    ASSERT_FALSE(action->states.empty());
    EXPECT_EQ(action->states.front(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(action->states.back(), UIGestureRecognizerStateEnded);
    // The pan begins after the first move, so it reports the rest of the
    // drag, still along its line.
    EXPECT_GT(action->lastTranslation.x, 100);
    EXPECT_NEAR(action->lastTranslation.y / action->lastTranslation.x, 60.0 / 140.0, 1e-6);
    // Unlike a tap, a drag is not followed by a wait.
    EXPECT_TRUE(clock.sleeps().empty());
}

// Steps count the points sent, both ends included, so 3 steps give start, middle and end. With
// type 0 toPoint is a place; with type 1 it is an offset: (10, 10) moved by (20, -10) passes (20,
// 5) and ends at (30, 0). Missing or negative steps become 3, while 0 is taken literally and sends
// nothing.
TEST_F(BVGestureCommandsTest, DragPointsAndSteps)
{
    struct Case {
        const char* name;
        json params;
        std::vector<CGPoint> path;
    };
    const Case cases[] = {
        { "only fromPoint: from the point to itself", { { "dragType", 0 }, { "fromPoint", { { "x", 30 }, { "y", 40 } } } }, { { 30, 40 }, { 30, 40 }, { 30, 40 } } },
        { "unset toPoint x keeps the start's x", { { "dragType", 0 }, { "fromPoint", { { "x", 30 }, { "y", 40 } } }, { "toPoint", { { "x", -1 }, { "y", 90 } } }, { "steps", 2 } },
            { { 30, 40 }, { 30, 90 } } },
        { "no fromPoint starts at the centre", { { "dragType", 0 }, { "toPoint", { { "x", 0 }, { "y", 50 } } }, { "steps", 3 } }, { { 100, 50 }, { 50, 50 }, { 0, 50 } } },
        { "displacement", { { "dragType", 1 }, { "fromPoint", { { "x", 10 }, { "y", 10 } } }, { "toPoint", { { "x", 20 }, { "y", -10 } } }, { "steps", 3 } },
            { { 10, 10 }, { 20, 5 }, { 30, 0 } } },
        { "displacement missing: by (0, 0)", { { "dragType", 1 }, { "fromPoint", { { "x", 10 }, { "y", 10 } } } }, { { 10, 10 }, { 10, 10 }, { 10, 10 } } },
        { "negative steps become 3", { { "dragType", 1 }, { "fromPoint", { { "x", 0 }, { "y", 0 } } }, { "toPoint", { { "x", 10 }, { "y", 0 } } }, { "steps", -4 } },
            { { 0, 0 }, { 5, 0 }, { 10, 0 } } },
        { "zero steps send nothing", { { "dragType", 0 }, { "steps", 0 } }, {} },
        { "unknown type", { { "dragType", 4 } }, {} },
    };
    for (const Case& c : cases) {
        // A command that sends nothing still answers success, so the code alone does not prove a
        // gesture happened. The path comparison below does.
        json payload = run("ios.drag", onTarget(c.params));
        EXPECT_EQ(codeOf(payload), 100) << c.name << ": " << payload.dump();
        std::vector<CGPoint> expected;
        for (CGPoint point : c.path)
            expected.push_back(inWindow(point));
        expectPath(fingerPath(0), expected, c.name);
    }
}

TEST_F(BVGestureCommandsTest, SwipeFiresTheRecognizerOfItsDirection)
{
    // Only a left recognizer is attached, so the right swipe checks that it stays silent and the
    // left swipe that it fires. The order lets the first check rely on a count of zero.
    auto left = make<UISwipeGestureRecognizer>(action.get(), "fired:"_sel);
    left->setDirection(UISwipeGestureRecognizerDirectionLeft);
    target->addGestureRecognizer(left.get());
    ASSERT_EQ(codeOf(run("ios.swipe", onTarget({ { "direction", 0 } }))), 100);
    EXPECT_EQ(action->count, 0) << "a right swipe";
    ASSERT_EQ(codeOf(run("ios.swipe", onTarget({ { "direction", 1 } }))), 100);
    EXPECT_GE(action->count, 1);
    EXPECT_EQ(action->states.back(), UIGestureRecognizerStateEnded);
}

// The displacement is fixed at 200 points along the direction and 5 across it, whatever the view's
// size. From the centre a right swipe ends at (300, 55) of a target only 200 wide, so the path may
// leave the view. The out-of-range values 7 and -1 act as direction 0.
TEST_F(BVGestureCommandsTest, SwipeDirectionsFromTheCentreIn20Steps)
{
    struct Case {
        json direction;
        CGPoint displacement;
    };
    const Case cases[] = {
        { 0, { 200, 5 } },
        { 1, { -200, 5 } },
        { 2, { 5, -200 } },
        { 3, { 5, 200 } },
        { 7, { 200, 5 } },
        { -1, { 200, 5 } },
    };
    for (const Case& c : cases) {
        std::string name = "direction " + c.direction.dump();
        ASSERT_EQ(codeOf(run("ios.swipe", onTarget({ { "direction", c.direction } }))), 100) << name;
        ASSERT_EQ(events().size(), 20u) << name;
        expectPoint(fingerPath(0).front(), inWindow({ 100, 50 }), name);
        expectPoint(fingerPath(0).back(), inWindow({ 100 + c.displacement.x, 50 + c.displacement.y }), name);
    }
}

// The fingers move on one horizontal line, each starting or ending 40 points from the centre, so
// 80 apart at their closest. The distance is the travel of each finger: 20 around x = 80 takes
// finger 1 from 20 to 40 and finger 2 from 140 to 120. Without a distance the outer points lie 1
// point inside the edges, at 1 and 199.
TEST_F(BVGestureCommandsTest, PinchFingerPaths)
{
    struct Case {
        const char* name;
        json params;
        std::vector<CGPoint> finger1;
        std::vector<CGPoint> finger2;
    };
    const Case cases[] = {
        { "in from the edges by default", { { "pinchType", 0 } }, { { 1, 50 }, { 30.5, 50 }, { 60, 50 } }, { { 199, 50 }, { 169.5, 50 }, { 140, 50 } } },
        { "in by a distance around a point", { { "pinchType", 0 }, { "point", { { "x", 80 }, { "y", 30 } } }, { "distance", 20 }, { "steps", 2 } },
            { { 20, 30 }, { 40, 30 } }, { { 140, 30 }, { 120, 30 } } },
        { "out to the edges", { { "pinchType", 1 }, { "point", { { "x", -1 }, { "y", 10 } } } }, { { 60, 10 }, { 30.5, 10 }, { 1, 10 } },
            { { 140, 10 }, { 169.5, 10 }, { 199, 10 } } },
        { "out by a distance", { { "pinchType", 1 }, { "distance", 10 }, { "steps", 2 } }, { { 60, 50 }, { 50, 50 } }, { { 140, 50 }, { 150, 50 } } },
        { "negative steps become 3", { { "pinchType", 1 }, { "distance", 10 }, { "steps", -1 } }, { { 60, 50 }, { 55, 50 }, { 50, 50 } },
            { { 140, 50 }, { 145, 50 }, { 150, 50 } } },
        { "zero steps send nothing", { { "pinchType", 0 }, { "steps", 0 } }, {}, {} },
        { "unknown type", { { "pinchType", 2 } }, {}, {} },
    };
    // A view takes just one touch at a time by default, so the second finger needs this.
    target->setMultipleTouchEnabled(true);
    for (const Case& c : cases) {
        json payload = run("ios.pinch", onTarget(c.params));
        EXPECT_EQ(codeOf(payload), 100) << c.name << ": " << payload.dump();
        std::vector<CGPoint> expected1, expected2;
        for (CGPoint point : c.finger1)
            expected1.push_back(inWindow(point));
        for (CGPoint point : c.finger2)
            expected2.push_back(inWindow(point));
        expectPath(fingerPath(0), expected1, std::string(c.name) + " finger 1");
        if (!events().empty())
            expectPath(fingerPath(1), expected2, std::string(c.name) + " finger 2");
    }
}

TEST_F(BVGestureCommandsTest, PinchOutAndRotationFireTheirRecognizers)
{
    target->setMultipleTouchEnabled(true);
    auto pinch = make<UIPinchGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(pinch.get());
    // Each finger travels 40 points outwards, so the gap grows from 80 to 160 and the scale
    // approaches 2. The tolerance leaves room for the movement used up before the recognizer
    // begins.
    ASSERT_EQ(codeOf(run("ios.pinch", onTarget({ { "pinchType", 1 }, { "distance", 40 }, { "steps", 20 } }))), 100);
    ASSERT_GE(action->count, 2);
    EXPECT_EQ(action->states.back(), UIGestureRecognizerStateEnded);
    // Fingers from 80 to 160 points apart.
    EXPECT_NEAR(action->lastValue, 2.0, 0.06);
    target->removeGestureRecognizer(pinch.get());

    // A new target drops the pinch's count and values, so the checks below speak for the rotation
    // alone.
    action = make<bv_test::BVTestActionTarget>();
    auto rotation = make<UIRotationGestureRecognizer>(action.get(), "fired:"_sel);
    target->addGestureRecognizer(rotation.get());
    ASSERT_EQ(codeOf(run("ios.rotate", onTarget({ { "angleInDegrees", 60 } }))), 100);
    ASSERT_GE(action->count, 2);
    // The recognizer reports radians: 60 degrees is about 1.047. The tolerance of 0.08 is about
    // 4.6 degrees.
    EXPECT_NEAR(action->lastValue, 60.0 / 180 * std::numbers::pi, 0.08);

    // Below 2 degrees nothing is sent, and the command still succeeds.
    ASSERT_EQ(codeOf(run("ios.rotate", onTarget({ { "angleInDegrees", 1.5 } }))), 100);
    EXPECT_TRUE(events().empty());
}

// A y of -5 is unset and becomes 50, so the centre is (40, 50). The fingers sit on opposite sides
// at a radius of 80. A positive quarter turn takes finger 1 from (120, 50) to (40, 130), clockwise
// because y grows downwards. The 90 degrees are covered in 45 moves of 2 degrees on average.
TEST_F(BVGestureCommandsTest, RotationTurnsAroundTheResolvedCentre)
{
    target->setMultipleTouchEnabled(true);
    ASSERT_EQ(codeOf(run("ios.rotate", onTarget({ { "angleInDegrees", 90 }, { "point", { { "x", 40 }, { "y", -5 } } } }))), 100);
    ASSERT_EQ(events().size(), 46u) << "45 steps and the lift at rest";
    expectPoint(fingerPath(0).front(), inWindow({ 40 + 80, 50 }), "finger 1 start");
    expectPoint(fingerPath(0).back(), inWindow({ 40, 50 + 80 }), "finger 1 end, clockwise");
    expectPoint(fingerPath(1).back(), inWindow({ 40, 50 - 80 }), "finger 2 end");
}

TEST_F(BVGestureCommandsTest, AViewTurnedByTheRotationEndsAtTheGivenAngle)
{
    // The recognizer sits on a canvas behind the target, and the target turns
    // under the fingers: its turning must not feed back into their path, and
    // the last move must reach the full angle before the lift.
    auto canvas = make<UIView>(screen->bounds());
    // The canvas fills the window from its origin, so the target keeps its window position when it
    // moves into it. Adding a view to a new parent takes it out of the old one.
    screen->addSubview(canvas.get());
    canvas->addSubview(target.get());
    target->setMultipleTouchEnabled(true);
    auto turning = make<GestureCommandTurningTarget>();
    turning->view = target;
    auto rotation = make<UIRotationGestureRecognizer>(turning.get(), "rotate:"_sel);
    canvas->addGestureRecognizer(rotation.get());
    for (double angle : { 30.0, 10.0, -45.0 }) {
        // Each angle is measured from an unturned view. The command resolves its finger path from
        // the view, so the reset has to come before it.
        target->setTransform(CGAffineTransformIdentity);
        ASSERT_EQ(codeOf(run("ios.rotate", onTarget({ { "angleInDegrees", angle } }))), 100) << angle;
        CGAffineTransform turned = target->transform();
        // For a pure rotation the transform's a and b are the cosine and sine, so atan2 gives back
        // the signed angle. This way -45 is told apart from 45.
        EXPECT_NEAR(std::atan2(turned.b, turned.a) * 180 / std::numbers::pi, angle, 0.5) << angle;
    }
    target->setTransform(CGAffineTransformIdentity);
    canvas->removeGestureRecognizer(rotation.get());
    // Puts the target back under the window before the canvas goes, so that it is not removed
    // along with it.
    screen->addSubview(target.get());
    canvas->removeFromSuperview();
}

// The recorded points are used as window coordinates, with no offset by the control's origin. The
// gap of 0.2 seconds between 5.0 and 5.2 is kept, while the recording's absolute times are not
// compared.
TEST_F(BVGestureCommandsTest, RecordedTouchesReplayOnAControl)
{
    auto control = make<GestureCommandTargetControl>(CGRectMake(20, 40, 80, 40));
    screen->addSubview(control.get());
    control->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);
    auto recording = NSArray::arrayWithObjects({ recordedEvent("0x1", 5.0, UITouchPhaseBegan, { 50, 60 }), recordedEvent("0x1", 5.2, UITouchPhaseEnded, { 52, 61 }) });
    json payload = run("ios.touches", { { "query", kControlQuery }, { "touches", archivedText(recording.get()) } });
    ASSERT_EQ(codeOf(payload), 100) << payload.dump();
    ASSERT_EQ(events().size(), 2u);
    EXPECT_NEAR(events()[1].time - events()[0].time, 0.2, 1e-6);
    expectPoint(events()[1].touches.at(0).location, { 52, 61 }, "recorded window point");
    EXPECT_EQ(action->count, 1);
    // A replay is followed by a wait of one second, longer than the one after a tap.
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 1.0 }));
    control->removeFromSuperview();
}

// Covers recordings that stop with a finger still down and replays that fail midway. In every case
// the number of live touches must return to what it was, and a normal tap must work right after.
TEST_F(BVGestureCommandsTest, ReplaysLeaveNoTouchAlive)
{
    // The button lies under the recorded points; a touch left on it would
    // keep it tracking and swallow the next tap.
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    // Covers (100, 200) to (180, 240) on top of the target. Recorded points near (120, 210)
    // therefore land on the button although the command's query names the target, while (250, 250)
    // misses the button.
    button->setFrame(CGRectMake(100, 200, 80, 40));
    screen->addSubview(button.get());
    button->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);
    auto raising = make<bv_test::BVTestRaisingTarget>();
    const json buttonQuery = json::array({ { { "class", "UIButton" } } });
    struct Case {
        const char* name;
        Ref<NSArray> recording;
        bool raises;
        int code;
    };
    const Case cases[] = {
        { "began only", NSArray::arrayWithObjects({ recordedEvent("0x1", 1.0, UITouchPhaseBegan, { 120, 210 }) }), false, 100 },
        { "began then moved",
            NSArray::arrayWithObjects({ recordedEvent("0x1", 1.0, UITouchPhaseBegan, { 120, 210 }), recordedEvent("0x1", 1.1, UITouchPhaseMoved, { 125, 215 }) }),
            false, 100 },
        { "two touches, one ends",
            NSArray::arrayWithObjects({ recordedEvent({ { "0x1", 1.0, UITouchPhaseBegan, { 120, 210 } }, { "0x2", 1.0, UITouchPhaseBegan, { 250, 250 } } }),
                recordedEvent({ { "0x1", 1.1, UITouchPhaseMoved, { 125, 215 } }, { "0x2", 1.1, UITouchPhaseEnded, { 250, 250 } } }) }),
            false, 100 },
        { "refused", NSArray::arrayWithObjects({ recordedEvent("0x1", 1.0, UITouchPhaseBegan, { 120, 210 }), recordedEvent("0x1", 1.1, UITouchPhase(7), { 120, 210 }) }),
            false, 200 },
        { "stopped by the app's exception", NSArray::arrayWithObjects({ recordedEvent("0x1", 1.0, UITouchPhaseBegan, { 120, 210 }) }), true, 200 },
    };
    // Compared as a difference, so the test does not depend on the count being zero at the start.
    size_t before = UITouchDelivery::shared().liveTouchCount();
    for (const Case& c : cases) {
        // The exception comes out of the button's own touch-down action, in the middle of the
        // delivery of the began event.
        if (c.raises)
            button->addTarget(raising.get(), "raise:"_sel, UIControlEventTouchDown);
        json payload = run("ios.touches", onTarget({ { "touches", archivedText(c.recording.get()) } }));
        // Has to go before the following tap, which would otherwise raise as well. It is called
        // for every case, including those that added nothing.
        button->removeTarget(raising.get(), "raise:"_sel, UIControlEventTouchDown);
        EXPECT_EQ(codeOf(payload), c.code) << c.name << ": " << payload.dump();
        EXPECT_EQ(UITouchDelivery::shared().liveTouchCount(), before) << c.name;
        EXPECT_FALSE(button->isTracking()) << c.name;

        // The replay itself may have fired the button when its touch was closed, so the count
        // starts afresh for the tap.
        action->count = 0;
        EXPECT_EQ(codeOf(run("ios.tap", { { "query", buttonQuery }, { "tapType", 0 } })), 100) << c.name;
        EXPECT_EQ(action->count, 1) << c.name << ": a following tap fires the button once";
        EXPECT_EQ(UITouchDelivery::shared().liveTouchCount(), before) << c.name;
    }
    button->removeFromSuperview();
}

// This command reports a missing query as a view that was not found, where a tap or a drag names
// the missing parameter. The clock must hardly move, which shows that no search timeout is waited
// out.
TEST_F(BVGestureCommandsTest, TouchesWithoutAQueryFailAtOnce)
{
    auto recording = NSArray::arrayWithObjects({ recordedEvent("0x1", 5.0, UITouchPhaseBegan, { 150, 250 }) });
    json payload = run("ios.touches", { { "touches", archivedText(recording.get()) } });
    EXPECT_EQ(bv_command_test::reasonOf(payload), "Timeout Occurred: View could not be found.");
    EXPECT_NEAR(clock.now(), start, 0.05);
    EXPECT_TRUE(events().empty());
}

TEST_F(BVGestureCommandsTest, UnreadableTouchesAreFailures)
{
    // A valid archive of the wrong content: an array, but of strings where events are expected.
    auto strings = NSArray::arrayWithObjects({ NSString::create("x") });
    // The gap is 11 seconds. Nothing may be sent in this case either, so the gap has to be found
    // before the began event goes out.
    auto farApart = NSArray::arrayWithObjects({ recordedEvent("0x1", 1.0, UITouchPhaseBegan, { 150, 250 }), recordedEvent("0x1", 12.0, UITouchPhaseEnded, { 150, 250 }) });
    struct Case {
        const char* name;
        json touches;
        const char* reasonStart;
    };
    const Case cases[] = {
        { "a number", 5, "Invalid touches archive: the value is not text." },
        { "null", nullptr, "Invalid touches archive: the value is not text." },
        { "not base64", "@@not base64@@", "Invalid touches archive: the text is not base64." },
        { "base64 of no archive", "aGVsbG8gd29ybGQ=", "Invalid touches archive: " },
        { "an archive of strings", archivedText(strings.get()), "Invalid touches archive: " },
        { "an archive of no array", archivedText(NSString::create("x").get()), "Invalid touches archive: " },
        { "events too far apart for the engine", archivedText(farApart.get()), "Recorded touches are more than 10 seconds apart." },
    };
    for (const Case& c : cases) {
        json payload = run("ios.touches", onTarget({ { "touches", c.touches } }));
        EXPECT_EQ(codeOf(payload), 200) << c.name;
        // Only the beginning is compared, because for some of the archives the text after the
        // prefix is left open here.
        EXPECT_TRUE(bv_command_test::reasonOf(payload).starts_with(c.reasonStart)) << c.name << ": " << bv_command_test::reasonOf(payload);
        EXPECT_TRUE(events().empty()) << c.name;
    }
    // Checked once after all cases: none of these failures may be followed by the wait of a
    // replay.
    EXPECT_TRUE(clock.sleeps().empty());
}

// Goes through the stages of a command in turn: required parameters, the search, the size and
// visibility of the view found, and the type of its wrapper. Each stage has a reason text of its
// own, compared in full.
TEST_F(BVGestureCommandsTest, PipelineAndDispatcherFailures)
{
    // The width of 3.9 is what fails here, as the height of 50 is ample. This is the only control
    // in the window, so the control query finds it.
    auto tiny = make<GestureCommandTargetControl>(CGRectMake(10, 10, 3.9, 50));
    screen->addSubview(tiny.get());
    struct Case {
        const char* name;
        const char* command;
        json params;
        const char* reason;
    };
    const json absent = json::array({ { { "class", "NoSuchGestureTarget" } } });
    const Case cases[] = {
        { "tap without query", "ios.tap", { { "tapType", 0 } }, "Missing required parameter: query." },
        { "tap without type", "ios.tap", { { "query", kTargetQuery } }, "Missing required parameter: tapType." },
        { "pinch without type", "ios.pinch", { { "query", kTargetQuery } }, "Missing required parameter: pinchType." },
        { "swipe without direction", "ios.swipe", { { "query", kTargetQuery } }, "Missing required parameter: direction." },
        { "drag without query", "ios.drag", json::object(), "Missing required parameter: query." },
        { "rotate without angle", "ios.rotate", { { "query", kTargetQuery } }, "Missing required parameter: angleInDegrees." },
        { "touches without touches", "ios.touches", { { "query", kTargetQuery } }, "Missing required parameter: touches." },
        { "not found", "ios.swipe", { { "query", absent }, { "direction", 0 } }, "Timeout Occurred: View could not be found." },
        { "too narrow", "ios.tap", { { "query", kControlQuery }, { "tapType", 0 } }, "View does not meet minimum required size to perform gesture." },
    };
    for (const Case& c : cases) {
        json payload = run(c.command, c.params);
        EXPECT_EQ(codeOf(payload), 200) << c.name;
        EXPECT_EQ(bv_command_test::reasonOf(payload), c.reason) << c.name;
    }
    tiny->removeFromSuperview();

    target->setHidden(true);
    // A drag needs no parameter beyond its query: with an empty object it gets as far as the
    // visibility check.
    EXPECT_EQ(bv_command_test::reasonOf(run("ios.drag", onTarget(json::object()))), "View was found, but is not visible.");
    target->setHidden(false);

    // Found elements wrapped by plain steps adopt no gesture protocol.
    bv_query_test::wrapFoundViewsIn<BVQuery>();
    EXPECT_EQ(bv_command_test::reasonOf(run("ios.rotate", onTarget({ { "angleInDegrees", 45 } }))), "Found view is not of the correct protocol.");
    EXPECT_TRUE(events().empty());
}

// A view factory in which no API extension registered anything.
BVViewFactory* emptyViewFactory()
{
    // Made on first use and kept for the life of the process, so the raw pointer returned stays
    // valid. Nothing here registers a wrapper in it.
    static const Ref<BVViewFactory> factory = make<BVViewFactory>();
    return factory.get();
}

TEST_F(BVGestureCommandsTest, WithoutRegisteredWrappersATapFindsNoView)
{
    // The agent's source (the view factory), before any wrapper class is
    // registered in it.
    BVQuery::loadExtensions();
    // A copy of the saved source in which just the two lookups that consult the view factory are
    // replaced. The saved one stays intact for TearDown.
    BVQueryWrapperSource source = m_previousSource;
    source.viewWrapperTypeForType = [](Class* viewClass) { return emptyViewFactory()->viewWrapperTypeForType(viewClass); };
    source.viewWithUIViewType = [](Class* viewClass, BVQuery* parent) { return emptyViewFactory()->viewWithUIViewType(viewClass, parent); };
    BVQuery::setWrapperSource(source);
    // These two checks separate the causes. Wrapping a view that was found still works, with
    // BVView as the fallback, but starting a query by view type gives nil. So the tap below fails
    // in the search although its target is on screen.
    EXPECT_FALSE(BVApplication::application()->find()->viewOfType(UIView::staticClass())) << "a query start answers nil";
    EXPECT_EQ(BVQuery::wrapperForViewClass(GestureCommandTargetView::staticClass(), BVQuery::queryWithParentQuery(nullptr).get())->isa(),
        BVView::staticClass())
        << "a found view is wrapped as BVView";
    json payload = run("ios.tap", onTarget({ { "tapType", 0 } }));
    EXPECT_EQ(bv_command_test::reasonOf(payload), "Timeout Occurred: View could not be found.") << payload.dump();
    const json absent = json::array({ { { "class", "NoSuchGestureTarget" } } });
    // The answer is the same for a class that does not exist, so the reason text cannot tell a
    // missing registration from a missing view.
    EXPECT_EQ(bv_command_test::reasonOf(run("ios.tap", { { "query", absent }, { "tapType", 0 } })), "Timeout Occurred: View could not be found.");
    EXPECT_TRUE(events().empty());
}

// The counterpart of the previous test: with the saved source in place and the extensions loaded,
// the same query finds the target.
TEST_F(BVGestureCommandsTest, WithTheBuiltInWrappersATapReachesTheView)
{
    BVQuery::setWrapperSource(m_previousSource);
    BVQuery::loadExtensions();
    EXPECT_EQ(codeOf(run("ios.tap", onTarget({ { "tapType", 0 } }))), 100);
    EXPECT_FALSE(events().empty());
}

TEST_F(BVGestureCommandsTest, AFamilysOwnGesturesAreUsed)
{
    // Found views now get the wrapper that overrides tap and drag. If a command sent its touches
    // past the wrapper, events would show up and the list of calls would stay empty.
    bv_query_test::wrapFoundViewsIn<GestureCommandFamilyWrapper>();
    GestureCommandFamilyWrapper::calls.clear();
    EXPECT_EQ(codeOf(run("ios.tap", onTarget({ { "tapType", 1 }, { "point", { { "x", 3 }, { "y", 4 } } } }))), 100);
    EXPECT_EQ(codeOf(run("ios.drag", onTarget({ { "fromPoint", { { "x", 1 }, { "y", 2 } } }, { "toPoint", { { "x", 5 }, { "y", 6 } } } }))), 100);
    // The drag message gave neither a type nor steps. The recorded call shows the defaults: from
    // point to point, in 3 steps.
    EXPECT_EQ(GestureCommandFamilyWrapper::calls, (std::vector<std::string> { "tapAtPoint {3, 4}", "drag {1, 2} {5, 6} 3" }));
    EXPECT_TRUE(events().empty());
}

// Checks the limits from just outside where they are countable: 101 taps, 1001 steps, 1801
// degrees. The whole command is refused before its first touch, so no events and no wait may be
// seen. A pinch distance that is not finite is reported with the text for points.
TEST_F(BVGestureCommandsTest, RunnerValuesBeyondTheEnginesLimitsAreFailures)
{
    struct Case {
        const char* name;
        const char* command;
        json params;
        const char* reason;
    };
    // Reasons shared by several cases. They are compared in full, so a change of wording in the
    // engine has to be made here too.
    const char* delays = "Tap delays must be between 0 and 10000 milliseconds.";
    const char* points = "Gesture points must be finite numbers.";
    const char* steps = "Gesture steps exceed the limit of 1000.";
    const char* angle = "Rotation angle must be a finite number of at most 1800 degrees.";
    // Infinity reaches the coder as text ("1e999") or as a number beyond a
    // float (1e39); NaN only from a JSON value built in the process.
    const double nan = std::nan("");
    const Case cases[] = {
        { "tap count", "ios.tap", { { "tapType", 5 }, { "tapCount", 101 } }, "Tap count exceeds the limit of 100." },
        { "huge tap delay", "ios.tap", { { "tapType", 5 }, { "tapDownDelay", 1e30 } }, delays },
        { "tap delay beyond a float", "ios.tap", { { "tapType", 5 }, { "tapUpDelay", "-1e300" } }, delays },
        { "NaN tap delay", "ios.tap", { { "tapType", 5 }, { "tapUpDelay", nan } }, delays },
        { "negative tap delay", "ios.tap", { { "tapType", 5 }, { "tapDownDelay", -5 } }, delays },
        { "NaN tap point", "ios.tap", { { "tapType", 1 }, { "point", { { "x", nan }, { "y", 3 } } } }, points },
        { "infinite tap point", "ios.tap", { { "tapType", 1 }, { "point", { { "x", "1e999" }, { "y", 3 } } } }, points },
        { "infinite multi-tap point", "ios.tap", { { "tapType", 5 }, { "point", { { "x", 3 }, { "y", "-1e999" } } } }, points },
        { "pinch steps", "ios.pinch", { { "pinchType", 0 }, { "steps", 1001 } }, steps },
        { "pinch distance beyond a float", "ios.pinch", { { "pinchType", 1 }, { "distance", 1e39 } }, points },
        { "negative infinite pinch distance", "ios.pinch", { { "pinchType", 0 }, { "distance", "-1e999" } }, points },
        { "NaN pinch distance", "ios.pinch", { { "pinchType", 0 }, { "distance", nan } }, points },
        { "drag steps", "ios.drag", { { "steps", 5000 } }, steps },
        { "drag point", "ios.drag", { { "dragType", 1 }, { "fromPoint", { { "x", "-1e999" }, { "y", 3 } } } }, points },
        { "drag displacement", "ios.drag", { { "dragType", 1 }, { "toPoint", { { "x", "1e999" }, { "y", 3 } } } }, points },
        { "drag end", "ios.drag", { { "dragType", 0 }, { "toPoint", { { "x", nan }, { "y", 3 } } } }, points },
        { "rotation angle", "ios.rotate", { { "angleInDegrees", 1801 } }, angle },
        { "rotation angle beyond a float", "ios.rotate", { { "angleInDegrees", -1e39 } }, angle },
        { "NaN rotation angle", "ios.rotate", { { "angleInDegrees", nan } }, angle },
        { "NaN rotation centre", "ios.rotate", { { "angleInDegrees", 10 }, { "point", { { "x", nan }, { "y", 1 } } } }, points },
    };
    for (const Case& c : cases) {
        clock.clearSleeps();
        json payload = run(c.command, onTarget(c.params));
        EXPECT_EQ(codeOf(payload), 200) << c.name;
        EXPECT_EQ(bv_command_test::reasonOf(payload), c.reason) << c.name;
        EXPECT_TRUE(events().empty()) << c.name;
        EXPECT_TRUE(clock.sleeps().empty()) << c.name << ": no wait after a refused tap";
    }
}

// Half of an infinite width is still infinite, and so are a quarter and three quarters of it. The
// height stays 100, so only the x of the derived point is at fault. The target is made anew for
// each test, so its frame need not be put back.
TEST_F(BVGestureCommandsTest, GesturesOnAViewWithoutAFiniteCentreAreFailures)
{
    // Every tap type, the centre tap included, and the swipe derive their
    // point from the view's size; the engine refuses it and the command
    // answers that refusal.
    target->setFrame(CGRectMake(kTargetFrame.origin.x, kTargetFrame.origin.y, INFINITY, kTargetFrame.size.height));
    struct Case {
        const char* name;
        const char* command;
        json params;
    };
    const Case cases[] = {
        { "centre tap", "ios.tap", { { "tapType", 0 } } },
        { "centre-left tap", "ios.tap", { { "tapType", 2 } } },
        { "centre-right tap", "ios.tap", { { "tapType", 3 } } },
        { "long press", "ios.tap", { { "tapType", 4 } } },
        { "multi-tap at the centre", "ios.tap", { { "tapType", 5 } } },
        { "swipe", "ios.swipe", { { "direction", 1 } } },
    };
    for (const Case& c : cases) {
        clock.clearSleeps();
        json payload = run(c.command, onTarget(c.params));
        EXPECT_EQ(codeOf(payload), 200) << c.name << ": " << payload.dump();
        EXPECT_EQ(bv_command_test::reasonOf(payload), "Gesture points must be finite numbers.") << c.name;
        EXPECT_TRUE(events().empty()) << c.name;
        EXPECT_TRUE(clock.sleeps().empty()) << c.name << ": no wait after a refused tap";
    }
}

// Reads params into a descriptor without running it and writes it back as JSON. The written form
// is normalized: delays are whole milliseconds, a tap type that takes no point drops it, and a tap
// count of 1 is left out. Missing pinch steps are written as 3, but negative ones are left out.
// Without an end point a drag of type 0 repeats its start, or (-1, -1) if that is missing too.
TEST_F(BVGestureCommandsTest, ParamsReadAndWrittenBack)
{
    struct Case {
        Class* cls;
        json params;
        json written;
    };
    const json p = { { "x", 10 }, { "y", 20 } };
    // A negative coordinate stands for one that was not given; it is resolved only when the
    // gesture runs.
    const json unset = { { "x", -1 }, { "y", -1 } };
    const Case cases[] = {
        { BVTapDescriptor::staticClass(), { { "tapType", 5 }, { "tapCount", 2 }, { "tapDownDelay", 150.9 } }, { { "tapType", 5 }, { "tapCount", 2 }, { "tapDownDelay", 150 } } },
        { BVTapDescriptor::staticClass(), { { "tapType", 5 }, { "point", { { "x", 10 }, { "y", -1 } } }, { "tapCount", 1 }, { "tapUpDelay", 0.5 } },
            { { "tapType", 5 }, { "point", { { "x", 10 }, { "y", -1 } } }, { "tapUpDelay", 0 } } },
        { BVTapDescriptor::staticClass(), { { "tapType", 2 }, { "point", p }, { "tapCount", 3 } }, { { "tapType", 2 } } },
        { BVTapDescriptor::staticClass(), { { "tapType", 1 } }, { { "tapType", 1 }, { "point", { { "x", 0 }, { "y", 0 } } } } },
        { BVTapDescriptor::staticClass(), { { "tapType", 1 }, { "point", p }, { "tapCount", 3 } }, { { "tapType", 1 }, { "point", p } } },
        { BVPinchDescriptor::staticClass(), { { "pinchType", 1 } }, { { "pinchType", 1 }, { "steps", 3 } } },
        { BVPinchDescriptor::staticClass(), { { "pinchType", 0 }, { "point", p }, { "distance", 12.5 }, { "steps", -2 } },
            { { "pinchType", 0 }, { "point", p }, { "distance", 12.5 } } },
        { BVSwipeDescriptor::staticClass(), { { "direction", 3 } }, { { "direction", 3 } } },
        { BVSwipeDescriptor::staticClass(), json::object(), { { "direction", 0 } } },
        { BVDragDescriptor::staticClass(), { { "fromPoint", p } }, { { "dragType", 0 }, { "fromPoint", p }, { "toPoint", p }, { "steps", 3 } } },
        { BVDragDescriptor::staticClass(), json::object(), { { "dragType", 0 }, { "toPoint", unset }, { "steps", 3 } } },
        { BVDragDescriptor::staticClass(), { { "dragType", 1 }, { "fromPoint", p }, { "steps", 0 } },
            { { "dragType", 1 }, { "fromPoint", p }, { "toPoint", { { "x", 0 }, { "y", 0 } } }, { "steps", 0 } } },
        { BVRotateDescriptor::staticClass(), { { "angleInDegrees", 45.5 } }, { { "angleInDegrees", 45.5 } } },
        { BVRotateDescriptor::staticClass(), { { "angleInDegrees", -30 }, { "point", { { "x", -1 }, { "y", 5 } } } },
            { { "point", { { "x", -1 }, { "y", 5 } } }, { "angleInDegrees", -30 } } },
    };
    for (const Case& c : cases) {
        // The table is const and the coder takes a pointer to mutable JSON, so each case reads
        // from a copy.
        json params = c.params;
        params["query"] = kTargetQuery;
        // These two parameters are accepted but not written back, which is why the expected JSON
        // below gains only the query.
        params["queryTimeout"] = 100;
        params["screenshot"] = true;
        Ref<NSObject> command = BVJSONCoder::objectOfType(c.cls, &params);
        ASSERT_TRUE(command) << c.params.dump();
        json expected = c.written;
        expected["query"] = kTargetQuery;
        EXPECT_EQ(BVJSONCoder::jsonForObject(command.get()), expected) << c.cls->name() << " " << c.params.dump();
    }
}

// Executes the descriptors directly instead of through the dispatcher, so that the object can be
// inspected afterwards. The unset parts are filled in on the object itself, and a later write
// gives the resolved point: (10, -1) becomes (10, 50).
TEST_F(BVGestureCommandsTest, RunningStoresTheResolvedPoints)
{
    json params = onTarget({ { "tapType", 5 }, { "point", { { "x", 10 }, { "y", -1 } } } });
    auto tap = objc_cast<BVTapDescriptor>(BVJSONCoder::objectOfType(BVTapDescriptor::staticClass(), &params));
    ASSERT_TRUE(tap);
    // Does what run() does for messages: a missing view would fail at once.
    tap->setTimeout(0);
    ASSERT_EQ(codeOf(tap->execute(nullptr)), 100);
    expectPoint(tap->tapLocation(), { 10, 50 }, "tap location");
    EXPECT_EQ(BVJSONCoder::jsonForObject(tap.get())->at("point"), (json { { "x", 10 }, { "y", 50 } }));

    // Any negative value counts as unset, not just -1: the end's x of -3 takes the start's x. The
    // start is missing and becomes the centre, so the drag goes from (100, 50) to (100, 7).
    params = onTarget({ { "dragType", 0 }, { "toPoint", { { "x", -3 }, { "y", 7 } } }, { "steps", -1 } });
    auto drag = objc_cast<BVDragDescriptor>(BVJSONCoder::objectOfType(BVDragDescriptor::staticClass(), &params));
    ASSERT_TRUE(drag);
    drag->setTimeout(0);
    ASSERT_EQ(codeOf(drag->execute(nullptr)), 100);
    expectPoint(drag->fromPoint(), { 100, 50 }, "drag start");
    expectPoint(drag->toPoint(), { 100, 7 }, "drag end");
    EXPECT_EQ(drag->stepCount(), 3);
}

// Descriptors made by a factory differ from those read from JSON: their step count is 0, where
// missing steps in JSON are read as 3. The second half writes a recording out, replays the written
// JSON and reads it back.
TEST_F(BVGestureCommandsTest, FactoriesAndTheRecordedTouchesRoundTrip)
{
    auto query = BVJSONQuery::jsonQueryWithJson(kTargetQuery);
    auto tap = BVTapDescriptor::tapDescriptorWithQuery(query.get());
    EXPECT_EQ(tap->type(), 0);
    EXPECT_EQ(tap->tapCount(), 0);
    EXPECT_EQ(tap->tapDownDelay(), 0.0f);
    EXPECT_TRUE(tap->isAutoScroll());
    EXPECT_DOUBLE_EQ(tap->timeout(), 6.0);
    tap->setType(BVTapTypeCenterLeft);
    // A type without a point of its own writes just the query and the type. The zero count and
    // delays leave no trace.
    EXPECT_EQ(BVJSONCoder::jsonForObject(tap.get()), (json { { "query", kTargetQuery }, { "tapType", 2 } }));

    EXPECT_EQ(BVPinchDescriptor::pinchDescriptorWithQuery(query.get())->stepCount(), 0);
    EXPECT_EQ(BVSwipeDescriptor::swipeDescriptorWithQuery(query.get())->direction(), 0u);
    EXPECT_EQ(BVDragDescriptor::dragDescriptorWithQuery(query.get())->stepCount(), 0);
    EXPECT_EQ(BVRotateDescriptor::rotateDescriptorWithQuery(query.get())->angleInDegrees(), 0.0f);

    auto touches = BVTouchesDescriptor::touchesDescriptorWithQuery(query.get());
    EXPECT_FALSE(touches->isAutoScroll());
    // The list starts out empty rather than null, so the count can be asked for at once.
    ASSERT_TRUE(touches->touchEventInfos());
    EXPECT_EQ(touches->touchEventInfos()->count(), 0u);
    touches->setTouchEventInfos(
        NSArray::arrayWithObjects({ recordedEvent("0x1", 2.0, UITouchPhaseBegan, { 150, 250 }), recordedEvent("0x1", 2.1, UITouchPhaseEnded, { 160, 250 }) }).get());
    std::optional<json> written = BVJSONCoder::jsonForObject(touches.get());
    ASSERT_TRUE(written);
    ASSERT_TRUE(written->at("touches").is_string());

    // The recorded command replays: the view outside no scroll view stays put.
    json payload = run("ios.touches", *written);
    ASSERT_EQ(codeOf(payload), 100) << payload.dump();
    ASSERT_EQ(events().size(), 2u);
    expectPoint(events()[1].touches.at(0).location, { 160, 250 }, "second event");

    Ref<NSObject> decoded = BVJSONCoder::objectOfType(BVTouchesDescriptor::staticClass(), &*written);
    // A plain pointer into the object held by the Ref above, which has to stay alive while it is
    // used.
    auto* again = objc_cast<BVTouchesDescriptor>(decoded.get());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->touchesFailure().empty());
    // The factory's object had automatic scrolling off, but the one read from JSON has it on. The
    // setting does not survive the round trip, while both recorded events do.
    EXPECT_TRUE(again->isAutoScroll());
    ASSERT_EQ(again->touchEventInfos()->count(), 2u);
}

}
