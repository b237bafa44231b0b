/*
 * Feeds made-up touches through event delivery and checks what controls, views and gesture
 * recognizers do with them. A touch is created at a window point, sent, moved or given a new
 * phase, and sent again; changing it alone delivers nothing. Actions land in a shared recording
 * target, by selector and recognizer state, while a recording view logs the touch calls it gets.
 * Time moves when a test calls spin(), so taps, holds and speeds depend on the spins between the
 * sends. A test must finish or reset each touch it sends, since the fixture checks for live
 * touches at the end.
 */
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIControl.h"
#include "UILongPressGestureRecognizer.h"
#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIRotationGestureRecognizer.h"
#include "UISwipeGestureRecognizer.h"
#include "UITapGestureRecognizer.h"
#include "UITouchDelivery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <map>

using namespace uikit_test;

namespace {

// Records every action it receives, by selector, with the sender's state.
class UIKitTestTarget : public NSObject {
    OBJC_CLASS(UIKitTestTarget, NSObject)
public:
    void tapped(NSObject* sender) { record("tapped:", sender); }
    void gesture(NSObject* sender) { record("gesture:", sender); }
    void other(NSObject* sender) { record("other:", sender); }
    // Takes no sender, to cover actions whose selector has no argument; it can therefore log no
    // state.
    void plain() { record("plain", nullptr); }

    void record(const std::string& name, NSObject* sender)
    {
        ++counts[name];
        // Controls and null senders are counted too, but only a recognizer has a state to keep.
        if (auto* recognizer = objc_cast<UIGestureRecognizer>(sender))
            states[name].push_back(recognizer->state());
    }
    // Looking up a name that never fired adds it with 0, so a test that walks `counts` should do
    // so before calling this.
    int count(const std::string& name) { return counts[name]; }

    // Sorted by selector name, not by the order in which the actions arrived.
    std::map<std::string, int> counts;
    std::map<std::string, std::vector<UIGestureRecognizerState>> states;

    // One function stands behind several selectors and learns from `cmd` which of them was sent.
    static void recordAny(NSObject* self, SEL cmd, NSObject* sender) { static_cast<UIKitTestTarget*>(self)->record(sel_getName(cmd), sender); }

    static void describe(objc::ClassBuilder<UIKitTestTarget>& b)
    {
        // These names go with the control event table in ControlEventsFollowTheFinger; each is
        // bound to the same function.
        for (const char* name : { "down:", "dragInside:", "dragOutside:", "enter:", "exit:", "upInside:", "upOutside:", "cancel:" })
            b.method(name, objc::imp(&recordAny));
        b.method<&UIKitTestTarget::tapped>("tapped:");
        b.method<&UIKitTestTarget::gesture>("gesture:");
        b.method<&UIKitTestTarget::other>("other:");
        b.method<&UIKitTestTarget::plain>("plain");
    }
};
OBJC_IMPLEMENT_CLASS(UIKitTestTarget)

// Remembers the touch calls that reach it through the responder chain.
class UIKitTestTouchView : public UIView {
    OBJC_CLASS(UIKitTestTouchView, UIView)
public:
    using UIView::UIView;
    // None of these overrides calls the base class, so a touch call that arrives here goes no
    // further up the chain.
    void touchesBeganImpl(NSArray*, UIEvent*) override { calls.push_back("began"); }
    void touchesMovedImpl(NSArray*, UIEvent*) override { calls.push_back("moved"); }
    void touchesEndedImpl(NSArray*, UIEvent*) override { calls.push_back("ended"); }
    void touchesCancelledImpl(NSArray*, UIEvent*) override { calls.push_back("cancelled"); }
    std::vector<std::string> calls;
};
OBJC_IMPLEMENT_CLASS(UIKitTestTouchView)

class TouchDelivery : public UIKitTest {
protected:
    void TearDown() override
    {
        UIKitTest::TearDown();
        // A touch counts as live from its first send until it has ended, been cancelled or been
        // dropped by a reset.
        EXPECT_EQ(UITouchDelivery::shared().liveTouchCount(), 0u) << "a touch was never finished";
    }
    // Made anew for each test, so the counts start empty. Tests that loop over cases clear them by
    // hand.
    Ref<UIKitTestTarget> target = make<UIKitTestTarget>();
};

}

TEST_F(TouchDelivery, TapOnAControlFiresItsActionOnce)
{
    auto control = make<UIControl>(CGRectMake(100, 100, 80, 40));
    window->addSubview(control.get());
    control->addTarget(target.get(), "tapped:"_sel, UIControlEventTouchUpInside);
    control->addTarget(target.get(), "other:"_sel, UIControlEventTouchDown);
    // One registration covers two events, so a stray firing of either would raise the count of
    // `plain`.
    control->addTarget(target.get(), "plain"_sel, UIControlEventTouchUpOutside | UIControlEventTouchCancel);

    // The centre of the control, which spans x 100 to 180 and y 100 to 140.
    tap(window.get(), { 140, 120 });
    EXPECT_EQ(target->count("tapped:"), 1);
    EXPECT_EQ(target->count("other:"), 1);
    EXPECT_EQ(target->count("plain"), 0);
    EXPECT_FALSE(control->isHighlighted());
}

TEST_F(TouchDelivery, ControlEventsFollowTheFinger)
{
    struct Case {
        const char* name;
        CGPoint end;
        std::vector<std::string> fired;
    };
    // The control's right edge is at 180. The second case ends 60 points past it and still counts
    // as inside, while the third ends 120 points to the right and 260 below and counts as outside.
    const Case cases[] = {
        { "lifted inside", { 150, 130 }, { "down:", "dragInside:", "upInside:" } },
        { "lifted within the slop", { 240, 120 }, { "down:", "dragInside:", "upInside:" } },
        { "lifted far outside", { 300, 400 }, { "down:", "dragOutside:", "exit:", "upOutside:" } },
    };
    const std::pair<const char*, UIControlEvents> events[] = {
        { "down:", UIControlEventTouchDown },
        { "dragInside:", UIControlEventTouchDragInside },
        { "dragOutside:", UIControlEventTouchDragOutside },
        { "enter:", UIControlEventTouchDragEnter },
        { "exit:", UIControlEventTouchDragExit },
        { "upInside:", UIControlEventTouchUpInside },
        { "upOutside:", UIControlEventTouchUpOutside },
        { "cancel:", UIControlEventTouchCancel },
    };
    for (const Case& c : cases) {
        auto control = make<UIControl>(CGRectMake(100, 100, 80, 40));
        window->addSubview(control.get());
        for (auto& [name, event] : events)
            control->addTarget(target.get(), sel_registerName(name), event);
        // The target outlives each case, so counts from the previous control have to go.
        target->counts.clear();
        Ref<UITouch> touch = makeTouch(window.get(), { 140, 120 });
        send({ touch.get() });
        EXPECT_TRUE(control->isHighlighted()) << c.name;
        EXPECT_TRUE(control->isTracking()) << c.name;
        move(touch.get(), c.end);
        send({ touch.get() });
        // Lifting at the point already reached adds no further drag event, which is why each event
        // is expected exactly once.
        move(touch.get(), c.end, UITouchPhaseEnded);
        send({ touch.get() });
        std::vector<std::string> fired;
        for (auto& [name, count] : target->counts) {
            EXPECT_EQ(count, 1) << c.name << " " << name;
            fired.push_back(name);
        }
        // The cases list events in the order they read best, but the map yields them by name.
        // Sorting makes the two comparable, so this checks which events fired, not their order.
        std::vector<std::string> expected = c.fired;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fired, expected) << c.name;
        EXPECT_FALSE(control->isHighlighted()) << c.name;
        // Leaves the window with one control at a time.
        control->removeFromSuperview();
    }
}

TEST_F(TouchDelivery, ActionsGoThroughTheApplicationAndTheResponderChain)
{
    auto control = make<UIControl>(CGRectMake(0, 0, 50, 50));
    window->addSubview(control.get());
    control->addTarget(target.get(), "tapped:"_sel, UIControlEventValueChanged);
    // A second event bit, to show that sending one event doesn't run actions registered for
    // another.
    control->addTarget(target.get(), "plain"_sel, 0x20000);
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    EXPECT_EQ(target->count("tapped:"), 1);
    EXPECT_EQ(target->count("plain"), 0);
    // The same send, but through the runtime selector, with the mask passed in the integer type
    // the message takes.
    msgSend(control.get(), "sendActionsForControlEvents:"_sel, static_cast<unsigned long>(0x20000));
    EXPECT_EQ(target->count("plain"), 1);
    ASSERT_TRUE(control->actionsForTarget(target.get(), UIControlEventValueChanged));
    EXPECT_EQ(control->allControlEvents(), UIControlEventValueChanged | 0x20000);

    // A nil target finds the first responder that implements the action.
    EXPECT_FALSE(UIApplication::sharedApplication()->sendAction("gesture:"_sel, nullptr, control.get(), nullptr));
    // A null action stands for all of the target's actions. Both registrations go at once, which
    // leaves an empty event mask.
    control->removeTarget(target.get(), nullptr, UIControlEventAllEvents);
    EXPECT_EQ(control->allControlEvents(), 0u);
}

TEST_F(TouchDelivery, TouchesReachTheViewThroughTheResponderChain)
{
    auto outer = make<UIKitTestTouchView>(CGRectMake(0, 0, 200, 200));
    auto inner = make<UIView>(CGRectMake(10, 10, 50, 50));
    window->addSubview(outer.get());
    outer->addSubview(inner.get());
    Ref<UITouch> touch = makeTouch(window.get(), { 20, 20 });
    // The point lies in both views and the deeper one wins. It is a plain view that doesn't handle
    // touches, so the calls below climb to its superview.
    EXPECT_EQ(touch->view(), inner.get());
    send({ touch.get() });
    move(touch.get(), { 25, 25 });
    send({ touch.get() });
    move(touch.get(), { 25, 25 }, UITouchPhaseEnded);
    send({ touch.get() });
    EXPECT_EQ(outer->calls, (std::vector<std::string> { "began", "moved", "ended" }));
    // The last location, (25, 25) in the window, less the inner view's origin of (10, 10).
    EXPECT_EQ(touch->locationInView(inner.get()), CGPointMake(15, 15));
}

TEST_F(TouchDelivery, ExchangedSendEventSeesEveryEvent)
{
    // A lambda that becomes a function pointer can't capture, so the counter has to be static. It
    // is set to 0 separately because the initializer runs only once per process.
    static int seen = 0;
    seen = 0;
    auto counting = +[](NSObject* self, SEL, NSObject* event) {
        ++seen;
        // Not a recursion: after the exchange this selector leads to the application's own
        // sendEvent: code.
        msgSend(self, "uikittest_sendEvent:"_sel, event);
    };
    Class* cls = UIApplication::staticClass();
    // The method stays on the class for the life of the process, and adding it twice would fail,
    // so a repeated run skips this.
    if (!cls->instancesRespondToSelector("uikittest_sendEvent:"_sel)) {
        ASSERT_TRUE(class_addMethod(cls, "uikittest_sendEvent:"_sel, objc::imp(counting), "v@:@"));
    }
    ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "sendEvent:"_sel, "uikittest_sendEvent:"_sel, nullptr));

    auto control = make<UIControl>(CGRectMake(0, 0, 100, 100));
    window->addSubview(control.get());
    control->addTarget(target.get(), "tapped:"_sel, UIControlEventTouchUpInside);
    drag(window.get(), { 10, 10 }, { 30, 30 }, 4);
    tap(window.get(), { 50, 50 });
    // Exchanged back before the checks, so that a failed one can't leave the counting version in
    // place for later tests.
    ASSERT_TRUE(objc::exchangeInstanceMethods(cls, "sendEvent:"_sel, "uikittest_sendEvent:"_sel, nullptr));

    // The drag with 4 steps sends 5 events and the tap sends 2.
    EXPECT_EQ(seen, 5 + 2);
    // The drag begins and ends inside the control, so it fires touch-up-inside just as the tap
    // does.
    EXPECT_EQ(target->count("tapped:"), 2) << "the original still delivers";
}

TEST_F(TouchDelivery, DoubleTapBeatsTheSingleTapThatWaitsForIt)
{
    auto view = make<UIKitTestTouchView>(CGRectMake(0, 0, 320, 568));
    window->addSubview(view.get());
    auto single = make<UITapGestureRecognizer>(target.get(), "tapped:"_sel);
    auto twice = make<UITapGestureRecognizer>(target.get(), "gesture:"_sel);
    twice->setNumberOfTapsRequired(2);
    // The single tap may be recognized only after the double tap has failed, so it can't fire on
    // the first lift.
    single->requireGestureRecognizerToFail(twice.get());
    view->addGestureRecognizer(single.get());
    view->addGestureRecognizer(twice.get());

    tap(window.get(), { 100, 100 });
    // A short gap, and the second tap lands slightly off the first: both must be within what a
    // double tap allows.
    spin(0.05);
    tap(window.get(), { 102, 101 });
    EXPECT_EQ(target->count("gesture:"), 1);
    // A tap is a discrete gesture: it sends its action once, in the ended state, with no began
    // before it.
    EXPECT_EQ(target->states["gesture:"], std::vector { UIGestureRecognizerStateEnded });
    // Long enough for a single tap that was only delayed to show itself.
    spin(1);
    EXPECT_EQ(target->count("tapped:"), 0) << "the single tap waited and then failed";
    EXPECT_EQ(view->calls, (std::vector<std::string> { "began", "began", "cancelled", "cancelled" })) << "the first lift waits for the double tap, which then cancels both touches";

    // A lone tap: the double tap gives up after its interval and the single fires.
    view->calls.clear();
    tap(window.get(), { 100, 100 });
    EXPECT_EQ(target->count("tapped:"), 0);
    // The checks bracket the double tap's interval: nothing after 0.2 seconds, fired by 0.5.
    spin(0.2);
    EXPECT_EQ(target->count("tapped:"), 0) << "still waiting for a second tap";
    spin(0.3);
    EXPECT_EQ(target->count("tapped:"), 1);
    // Still the one from the first half, as the target wasn't cleared in between.
    EXPECT_EQ(target->count("gesture:"), 1);
    EXPECT_EQ(single->state(), UIGestureRecognizerStatePossible) << "reset after recognition";
}

TEST_F(TouchDelivery, SwipeBeatsThePanThatWaitsForIt)
{
    struct Case {
        const char* name;
        CGPoint to;
        int steps;
        int swipes;
        int pans;
    };
    // The step count sets the speed. The same 100 points are a swipe in 5 steps but too slow for
    // one in 200, where the pan takes over. The last case moves 4 points, too few for either.
    const Case cases[] = {
        { "quick drag right", { 200, 100 }, 5, 1, 0 },
        { "drag left, against the swipe", { 0, 100 }, 5, 0, 1 },
        { "slow drag right", { 200, 100 }, 200, 0, 1 },
        { "too short to be anything", { 104, 100 }, 2, 0, 0 },
    };
    for (const Case& c : cases) {
        auto view = make<UIView>(CGRectMake(0, 0, 320, 568));
        window->addSubview(view.get());
        auto swipe = make<UISwipeGestureRecognizer>(target.get(), "tapped:"_sel);
        auto pan = make<UIPanGestureRecognizer>(target.get(), "gesture:"_sel);
        // Without this the pan could begin during a quick drag, before the swipe has been decided.
        pan->requireGestureRecognizerToFail(swipe.get());
        view->addGestureRecognizer(swipe.get());
        view->addGestureRecognizer(pan.get());
        target->counts.clear();
        target->states.clear();

        drag(window.get(), { 100, 100 }, c.to, c.steps);
        EXPECT_EQ(target->count("tapped:"), c.swipes) << c.name;
        // Looking the entry up creates it, so a pan that never fired shows as an empty list.
        auto& panStates = target->states["gesture:"];
        // A pan sends its action many times during one drag, so this asks only whether it fired at
        // all.
        EXPECT_EQ(panStates.empty() ? 0 : 1, c.pans) << c.name;
        if (c.pans) {
            EXPECT_EQ(panStates.front(), UIGestureRecognizerStateBegan) << c.name;
            EXPECT_EQ(panStates.back(), UIGestureRecognizerStateEnded) << c.name;
        }
        view->removeFromSuperview();
    }
}

TEST_F(TouchDelivery, PanReportsTranslationInTheViewsCoordinates)
{
    auto view = make<UIView>(CGRectMake(0, 0, 320, 568));
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    window->addSubview(view.get());
    auto pan = make<UIPanGestureRecognizer>(target.get(), "gesture:"_sel);
    view->addGestureRecognizer(pan.get());
    CGPoint translation {};
    Ref<UITouch> touch = makeTouch(window.get(), { 160, 300 });
    send({ touch.get() });
    // Four moves of 10 points, each 0.01 seconds after the last: 40 points in all, at 10 / 0.01 =
    // 1000 points per second.
    for (int i = 1; i <= 4; ++i) {
        spin(0.01);
        move(touch.get(), { 160 + 10.0 * i, 300 });
        send({ touch.get() });
    }
    // Read before the lift, while the pan is still under way.
    translation = pan->translationInView(view.get());
    EXPECT_NEAR(translation.x, 20, 1e-9) << "40 window points are 20 in a view scaled by 2";
    // A null view asks for window coordinates, where the scale of 2 doesn't apply.
    EXPECT_NEAR(pan->translationInView(nullptr).x, 40, 1e-9);
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 1000, 1e-6);
    move(touch.get(), { 200, 300 }, UITouchPhaseEnded);
    send({ touch.get() });
    EXPECT_EQ(target->states["gesture:"].back(), UIGestureRecognizerStateEnded);
}

TEST_F(TouchDelivery, LongPressFiresWhileTheMainLoopSpinsInSmallSteps)
{
    auto view = make<UIView>(CGRectMake(0, 0, 320, 568));
    window->addSubview(view.get());
    auto press = make<UILongPressGestureRecognizer>(target.get(), "gesture:"_sel);
    auto tapRecognizer = make<UITapGestureRecognizer>(target.get(), "tapped:"_sel);
    view->addGestureRecognizer(press.get());
    view->addGestureRecognizer(tapRecognizer.get());

    Ref<UITouch> touch = makeTouch(window.get(), { 50, 50 });
    send({ touch.get() });
    double began = clock.now();
    double firedAt = -1;
    // One hundred steps of 0.01 seconds hold the finger down for 1 second, twice the time the
    // press needs.
    for (int step = 0; step < 100; ++step) {
        spin(0.01);
        // Keeps the first step at which the action was seen; later steps find firedAt already set.
        if (firedAt < 0 && target->count("gesture:"))
            firedAt = clock.now() - began;
        // An event in each step, as a resting finger would produce. These must neither restart the
        // press nor cancel it.
        move(touch.get(), { 50, 50 }, UITouchPhaseStationary);
        send({ touch.get() });
    }
    move(touch.get(), { 50, 50 }, UITouchPhaseEnded);
    send({ touch.get() });
    // The firing is noticed at the end of a step, so it can appear up to 0.01 seconds late; the
    // rest allows for rounding.
    EXPECT_NEAR(firedAt, 0.5, 0.011);
    // A finger that stays still brings no changed state between the two.
    EXPECT_EQ(target->states["gesture:"], (std::vector { UIGestureRecognizerStateBegan, UIGestureRecognizerStateEnded }));
    EXPECT_EQ(target->count("tapped:"), 0) << "the press excluded the tap";

    // Lifted before the minimum duration: no press, the tap fires.
    target->counts.clear();
    target->states.clear();
    tap(window.get(), { 50, 50 });
    // Runs past the 0.5 seconds of a press, so a timer left over from the lifted touch would be
    // noticed.
    spin(0.6);
    EXPECT_EQ(target->count("gesture:"), 0);
    EXPECT_EQ(target->count("tapped:"), 1);
}

TEST_F(TouchDelivery, PinchAndRotationTogetherWithADelegate)
{
    auto view = make<UIView>(CGRectMake(0, 0, 320, 568));
    window->addSubview(view.get());
    auto pinch = make<UIPinchGestureRecognizer>(target.get(), "gesture:"_sel);
    auto rotation = make<UIRotationGestureRecognizer>(target.get(), "other:"_sel);
    view->addGestureRecognizer(pinch.get());
    view->addGestureRecognizer(rotation.get());

    // Two fingers 100 apart spread to 200 while turning a quarter turn.
    auto run = [&] {
        Ref<UITouch> a = makeTouch(window.get(), { 110, 300 });
        Ref<UITouch> b = makeTouch(window.get(), { 210, 300 });
        send({ a.get(), b.get() });
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            spin(0.01);
            // The fingers stay opposite each other around (160, 300). Halfway, the angle is 45
            // degrees and the radius 75, which puts `a` near (107, 247); at the end it is at (160,
            // 200) with a radius of 100.
            double angle = std::numbers::pi / 2 * i / steps;
            double radius = 50 + 50.0 * i / steps;
            // The last step brings the final position and the lift in one event.
            UITouchPhase phase = i == steps ? UITouchPhaseEnded : UITouchPhaseMoved;
            move(a.get(), { 160 - radius * std::cos(angle), 300 - radius * std::sin(angle) }, phase);
            move(b.get(), { 160 + radius * std::cos(angle), 300 + radius * std::sin(angle) }, phase);
            send({ a.get(), b.get() });
        }
    };
    // Without a delegate only one of the two may win.
    run();
    // True when exactly one of the two fired, without saying which: both firing fails, and so does
    // neither.
    EXPECT_NE(target->count("gesture:") > 0, target->count("other:") > 0);

    // Answers yes for any pair of recognizers. It is added to the class at run time under the
    // delegate selector, with an encoding for a bool result and two object arguments.
    auto simultaneous = +[](NSObject*, SEL, NSObject*, NSObject*) { return true; };
    auto delegate = make<UIKitTestTarget>();
    Class* cls = UIKitTestTarget::staticClass();
    SEL selector = "gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:"_sel;
    if (!cls->instancesRespondToSelector(selector)) {
        ASSERT_TRUE(class_addMethod(cls, selector, objc::imp(simultaneous), "B@:@@"));
    }
    // Only the pinch gets a delegate: a yes from one side is enough for both to recognize.
    pinch->setDelegate(delegate.get());
    target->counts.clear();
    target->states.clear();
    run();
    // ASSERT, not EXPECT, because back() below must not be called on an empty list.
    ASSERT_GT(target->count("gesture:"), 0);
    ASSERT_GT(target->count("other:"), 0);
    EXPECT_EQ(target->states["gesture:"].back(), UIGestureRecognizerStateEnded);
    EXPECT_EQ(target->states["other:"].back(), UIGestureRecognizerStateEnded);
}

TEST_F(TouchDelivery, RecognizerValuesDuringTheGesture)
{
    auto view = make<UIView>(CGRectMake(0, 0, 320, 568));
    window->addSubview(view.get());
    auto pinch = make<UIPinchGestureRecognizer>(target.get(), "gesture:"_sel);
    view->addGestureRecognizer(pinch.get());
    Ref<UITouch> a = makeTouch(window.get(), { 110, 300 });
    Ref<UITouch> b = makeTouch(window.get(), { 210, 300 });
    send({ a.get(), b.get() });
    spin(0.01);
    move(a.get(), { 60, 300 });
    move(b.get(), { 260, 300 });
    send({ a.get(), b.get() });
    // The fingers were 100 points apart and are now 200 apart, while the point midway stays at x =
    // 160.
    EXPECT_DOUBLE_EQ(pinch->scale(), 2);
    EXPECT_EQ(pinch->state(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(pinch->locationInView(view.get()), CGPointMake(160, 300));
    // The current distance of 200 becomes the new base. Moving to 300 then gives 300 / 200 = 1.5,
    // where the old base would have given 3.
    pinch->setScale(1);
    spin(0.01);
    move(a.get(), { 10, 300 });
    move(b.get(), { 310, 300 });
    send({ a.get(), b.get() });
    EXPECT_DOUBLE_EQ(pinch->scale(), 1.5) << "rebased when the app resets the scale";
    move(a.get(), { 10, 300 }, UITouchPhaseEnded);
    move(b.get(), { 310, 300 }, UITouchPhaseEnded);
    send({ a.get(), b.get() });
    // The ended state is already over by the time the send returns, as the recognizer has been
    // reset for the next gesture.
    EXPECT_EQ(pinch->state(), UIGestureRecognizerStatePossible);
}

TEST_F(TouchDelivery, DelegateCanRefuseATouch)
{
    auto view = make<UIView>(CGRectMake(0, 0, 320, 568));
    window->addSubview(view.get());
    auto recognizer = make<UITapGestureRecognizer>(target.get(), "tapped:"_sel);
    view->addGestureRecognizer(recognizer.get());
    // Static so that the function below can read it without a capture, and so the answer can
    // change between taps.
    static bool receive = false;
    auto answer = +[](NSObject*, SEL, NSObject*, NSObject*) { return receive; };
    Class* cls = UIKitTestTouchView::staticClass();
    if (!cls->instancesRespondToSelector("gestureRecognizer:shouldReceiveTouch:"_sel)) {
        ASSERT_TRUE(class_addMethod(cls, "gestureRecognizer:shouldReceiveTouch:"_sel, objc::imp(answer), "B@:@@"));
    }
    // Serves only as the delegate and is never put into the window, so it gets no touches itself.
    auto refusing = make<UIKitTestTouchView>();
    recognizer->setDelegate(refusing.get());
    receive = false;
    tap(window.get(), { 10, 10 });
    EXPECT_EQ(target->count("tapped:"), 0);
    receive = true;
    tap(window.get(), { 10, 10 });
    EXPECT_EQ(target->count("tapped:"), 1);
    EXPECT_EQ(recognizer->delegate(), refusing.get());
    // The getter must give the same object when called through the runtime.
    EXPECT_EQ(msgSend<Ref<NSObject>>(recognizer.get(), "delegate"_sel).get(), refusing.get());
}

TEST_F(TouchDelivery, PanHonoursItsTouchLimits)
{
    struct Case {
        const char* name;
        NSUInteger minimum;
        NSUInteger maximum;
        int fingers;
        bool pans;
    };
    // The middle cases break one limit each: two fingers exceed a maximum of 1, and one finger
    // falls short of a minimum of 2.
    const Case cases[] = {
        { "one finger, defaults", 1, std::numeric_limits<NSUInteger>::max(), 1, true },
        { "two fingers, at most one", 1, 1, 2, false },
        { "one finger, at least two", 2, 2, 1, false },
        { "two fingers, exactly two", 2, 2, 2, true },
    };
    for (const Case& c : cases) {
        auto view = make<UIView>(CGRectMake(0, 0, 320, 568));
        window->addSubview(view.get());
        auto pan = make<UIPanGestureRecognizer>(target.get(), "gesture:"_sel);
        pan->setMinimumNumberOfTouches(c.minimum);
        pan->setMaximumNumberOfTouches(c.maximum);
        view->addGestureRecognizer(pan.get());
        target->counts.clear();

        Ref<UITouch> a = makeTouch(window.get(), { 100, 100 });
        Ref<UITouch> b = makeTouch(window.get(), { 150, 100 });
        // Both touches are made and moved in each case, but `b` takes part only when it is sent.
        // With one finger it never becomes live.
        auto sendAll = [&] {
            if (c.fingers == 2)
                send({ a.get(), b.get() });
            else
                send({ a.get() });
        };
        sendAll();
        // The fingers travel down together, 10 points a step, and lift with the fifth step after
        // 50 points.
        for (int i = 1; i <= 5; ++i) {
            spin(0.01);
            UITouchPhase phase = i == 5 ? UITouchPhaseEnded : UITouchPhaseMoved;
            move(a.get(), { 100, 100 + 10.0 * i }, phase);
            move(b.get(), { 150, 100 + 10.0 * i }, phase);
            sendAll();
        }
        EXPECT_EQ(target->count("gesture:") > 0, c.pans) << c.name;
        view->removeFromSuperview();
    }
}

TEST_F(TouchDelivery, ResetForgetsAnAbandonedGesture)
{
    auto view = make<UIKitTestTouchView>(CGRectMake(0, 0, 320, 568));
    window->addSubview(view.get());
    auto pan = make<UIPanGestureRecognizer>(target.get(), "gesture:"_sel);
    view->addGestureRecognizer(pan.get());
    Ref<UITouch> touch = makeTouch(window.get(), { 100, 100 });
    send({ touch.get() });
    // 50 points are enough for the pan to begin at once.
    move(touch.get(), { 100, 150 });
    send({ touch.get() });
    EXPECT_EQ(pan->state(), UIGestureRecognizerStateBegan);
    EXPECT_EQ(UITouchDelivery::shared().liveTouchCount(), 1u);
    // The finger is never lifted, so without the reset this touch would stay live and fail the
    // fixture's check.
    UITouchDelivery::shared().reset();
    EXPECT_EQ(UITouchDelivery::shared().liveTouchCount(), 0u);
    EXPECT_EQ(pan->state(), UIGestureRecognizerStatePossible);
    EXPECT_EQ(pan->numberOfTouches(), 0u);
    tap(window.get(), { 10, 10 });
    // Only the last call is checked, since the abandoned touch left its own entries before it.
    EXPECT_EQ(view->calls.back(), "ended") << "delivery works normally afterwards";
}

TEST_F(TouchDelivery, TouchesCanBeBuiltAndSentThroughPrivateSetters)
{
    auto button = make<UIControl>(CGRectMake(100, 200, 50, 50));
    window->addSubview(button.get());
    button->addTarget(target.get(), "tapped:"_sel, UIControlEventTouchUpInside);

    // The class is looked up by name and the touch is set up through selectors alone, so each
    // setter used here must exist at run time.
    Class* touchClass = NSClassFromString("UITouch");
    ASSERT_TRUE(touchClass);
    Ref<NSObject> touch = touchClass->createInstance();
    // A null view means the window: (5, 5) in a button at (100, 200) becomes (105, 205).
    CGPoint point = button->convertPointToView(CGPointMake(5, 5), nullptr);
    msgSend(touch.get(), "setWindow:"_sel, static_cast<NSObject*>(window.get()));
    msgSend(touch.get(), "setTapCount:"_sel, NSUInteger(1));
    msgSend(touch.get(), "_setLocationInWindow:resetPrevious:"_sel, point, true);
    // The cast gives the null argument an object pointer type, which a bare nullptr wouldn't have
    // in this call.
    Ref<UIView> hit = msgSend<Ref<UIView>>(window.get(), "hitTest:withEvent:"_sel, point, static_cast<NSObject*>(nullptr));
    EXPECT_EQ(hit, button);
    msgSend(touch.get(), "setView:"_sel, static_cast<NSObject*>(hit.get()));
    msgSend(touch.get(), "setPhase:"_sel, static_cast<long>(UITouchPhaseBegan));
    msgSend(touch.get(), "_setIsFirstTouchForView:"_sel, true);
    msgSend(touch.get(), "setIsTap:"_sel, true);
    msgSend(touch.get(), "setTimestamp:"_sel, clock.now());
    ASSERT_TRUE(touch->respondsToSelector("setGestureView:"_sel));
    msgSend(touch.get(), "setGestureView:"_sel, static_cast<NSObject*>(hit.get()));
    msgSend(touch.get(), "_setHidEvent:"_sel, static_cast<NSObject*>(nullptr));
    CGPoint stored {};
    // The stored point comes back boxed in a value object and has to be unpacked before it can be
    // compared.
    ASSERT_TRUE(objc_cast<NSValue>(touch->valueForKey("_locationInWindow"))->getValue(stored));
    EXPECT_EQ(stored, CGPointMake(105, 205));
    EXPECT_EQ(msgSend<CGPoint>(touch.get(), "locationInView:"_sel, static_cast<NSObject*>(button.get())), CGPointMake(5, 5));

    UIApplication* application = UIApplication::sharedApplication();
    auto sendPhase = [&](UITouchPhase phase) {
        msgSend(touch.get(), "setPhase:"_sel, static_cast<long>(phase));
        Ref<NSObject> event = msgSend<Ref<NSObject>>(application, "_touchesEvent"_sel);
        // The application's event may still hold the touch from the previous phase, so it is
        // emptied before the touch is added; the count of 1 below relies on that.
        msgSend(event.get(), "_clearTouches"_sel);
        msgSend(event.get(), "_setHIDEvent:"_sel, static_cast<NSObject*>(nullptr));
        msgSend(event.get(), "_setGSEvent:"_sel, static_cast<NSObject*>(nullptr));
        msgSend(event.get(), "_setTimestamp:"_sel, clock.now());
        msgSend(event.get(), "_addTouch:forDelayedDelivery:"_sel, touch.get(), false);
        EXPECT_EQ(msgSend<Ref<NSArray>>(event.get(), "allTouches"_sel)->count(), 1u);
        // Sent last, when the event has its time and its touch, because delivery happens during
        // this call.
        msgSend(application, "sendEvent:"_sel, event.get());
    };
    sendPhase(UITouchPhaseBegan);
    spin(0.01);
    sendPhase(UITouchPhaseEnded);
    EXPECT_EQ(target->count("tapped:"), 1);
}

TEST_F(TouchDelivery, ASingleTouchViewHearsOnlyItsFirstFinger)
{
    for (bool multiple : { false, true }) {
        auto view = make<UIKitTestTouchView>(CGRectMake(0, 0, 320, 568));
        view->setMultipleTouchEnabled(multiple);
        window->addSubview(view.get());
        Ref<UITouch> a = makeTouch(window.get(), { 100, 100 });
        Ref<UITouch> b = makeTouch(window.get(), { 200, 100 });
        send({ a.get() });
        // The first finger comes along again without having moved and must not add a call; only
        // the second one is new.
        send({ a.get(), b.get() });
        move(a.get(), { 100, 100 }, UITouchPhaseEnded);
        move(b.get(), { 200, 100 }, UITouchPhaseEnded);
        send({ a.get(), b.get() });
        // With multiple touch on, each finger brings its own began and ended, so 4 calls. With it
        // off, the second finger is ignored and the first one's 2 remain.
        size_t expected = multiple ? 4 : 2;
        EXPECT_EQ(view->calls.size(), expected) << (multiple ? "multiple touch" : "single touch");
        view->removeFromSuperview();
    }
}
