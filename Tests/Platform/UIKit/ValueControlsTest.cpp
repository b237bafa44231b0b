/*
 * Puts switches, sliders, steppers, page controls and segmented controls in a test window, works
 * them with a simulated finger, and checks both the resulting value and the moment the
 * value-changed action is sent. The fixture's add() connects a control to a shared recorder, and
 * press() splits the recorder's growing list into actions at touch down, during moves and at lift.
 * Because that list is shared, it has to be cleared before a new count starts. Further tests cover
 * private views and keys, building from JSON layouts, and pixels of a rendered window.
 */
#include "ControlEventTestSupport.h"
#include "ControlRenderTestSupport.h"

#include "Class.h"
#include "MessageSend.h"
#include "NSProcessInfo.h"
#include "Runtime.h"
#include "UIDevice.h"
#include "UILayoutLoader.h"
#include "UIPageControl.h"
#include "UISegment.h"
#include "UISegmentedControl.h"
#include "UISlider.h"
#include "UIStepper.h"
#include "UISwitch.h"

#include <gtest/gtest.h>

#include <functional>

using namespace uikit_test;

OBJC_IMPLEMENT_CLASS(uikit_test::ValueChangedRecorder)

namespace {

// Takes a point at a fraction of the view's bounds and converts it to root's coordinates. For a
// stepper 94 wide placed at x 20, fx 0.75 gives 20 + 70.5 = 90.5, in the plus half; 0.25 gives
// 43.5, in the minus half.
CGPoint mid(UIView* view, UIView* root, CGFloat fx = 0.5, CGFloat fy = 0.5)
{
    CGRect b = view->bounds();
    return view->convertPointToView({ b.origin.x + b.size.width * fx, b.origin.y + b.size.height * fy }, root);
}

// When the value-changed actions came: at the finger's down, its moves or its lift.
struct Moments {
    size_t atDown = 0;
    size_t whileMoving = 0;
    size_t atLift = 0;
};

// Members used by the case table are public because its lambdas reach them through a
// ValueControlsTest reference. The test body belongs to a derived class, and C++ does not let that
// class use protected members through a reference to its base.
class ValueControlsTest : public UIKitTest {
protected:
    void TearDown() override
    {
        // The device object is shared by the whole process, so a version set by one test would
        // otherwise carry over into the next.
        UIDevice::currentDevice()->setSystemVersion(m_version);
        UIKitTest::TearDown();
    }

public:
    UIWindow* root() const { return window.get(); }

    // Keeps the concrete type, so callers can go on to set properties of that control. The
    // recorder watches before they do, which means an action wrongly sent by a setter shows up in
    // the counts.
    template<typename T>
    Ref<T> add(Ref<T> control, CGRect frame)
    {
        control->setFrame(frame);
        window->addSubview(control.get());
        recorder->watch(control.get());
        return control;
    }

    // Presses at `from`, moves through `path`, lifts at the last point (or
    // at `from`), counting the actions of each phase.
    Moments press(CGPoint from, std::vector<CGPoint> path = {})
    {
        // The recorder must be empty on entry: atDown takes its full size, not a difference, so
        // older entries would be counted as actions of this touch down.
        Moments moments;
        Finger finger(window.get(), from);
        moments.atDown = recorder->times.size();
        CGPoint last = from;
        for (CGPoint point : path) {
            finger.moveTo(point);
            last = point;
        }
        moments.whileMoving = recorder->times.size() - moments.atDown;
        // Lifting at the last point reached keeps the lift from adding a movement of its own. What
        // the list has gained since the moves belongs to atLift: with 0 at down, 2 while moving
        // and 2 in total, atLift is 0.
        finger.lift(last);
        moments.atLift = recorder->times.size() - moments.atDown - moments.whileMoving;
        return moments;
    }

    Ref<ValueChangedRecorder> recorder = make<ValueChangedRecorder>();
    // Read while the fixture is constructed, before a test body can change it, so TearDown() has
    // the original value to put back.
    std::string m_version = UIDevice::currentDevice()->systemVersion();
};

TEST_F(ValueControlsTest, EachGestureChangesTheValueAndFiresAtUIKitsMoment)
{
    // One row of the table. The loop calls make, then gesture, then value, and compares the last
    // two results with moments and expected. Values are read as double so that switches, indexes
    // and sliders share one comparison.
    struct Case {
        const char* name;
        std::function<Ref<UIControl>(ValueControlsTest&)> make;
        std::function<Moments(ValueControlsTest&, UIControl*)> gesture;
        std::function<double(UIControl*)> value;
        double expected;
        Moments moments;
    };
    // These readers cast without a check, so a row must pair each one with the make function of
    // the same control class.
    auto switchOn = [](UIControl* c) { return double(static_cast<UISwitch*>(c)->isOn()); };
    auto sliderValue = [](UIControl* c) { return double(static_cast<UISlider*>(c)->value()); };
    auto stepperValue = [](UIControl* c) { return static_cast<UIStepper*>(c)->value(); };
    auto page = [](UIControl* c) { return double(static_cast<UIPageControl*>(c)->currentPage()); };
    auto segment = [](UIControl* c) { return double(static_cast<UISegmentedControl*>(c)->selectedSegmentIndex()); };
    auto makeSwitch = [](ValueControlsTest& t) -> Ref<UIControl> { return t.add(make<UISwitch>(), CGRectMake(20, 100, 51, 31)); };
    // Returns a factory, not a slider. The flag is captured by value because the inner lambda runs
    // from the table after this call has returned.
    auto makeSlider = [](bool continuous) {
        return [continuous](ValueControlsTest& t) -> Ref<UIControl> {
            auto slider = t.add(make<UISlider>(), CGRectMake(20, 100, 228, 34));
            slider->setContinuous(continuous);
            return slider;
        };
    };
    auto makeStepper = [](ValueControlsTest& t) -> Ref<UIControl> {
        auto stepper = t.add(make<UIStepper>(), CGRectMake(20, 100, 94, 29));
        // Starting at 3 with a maximum of 4 leaves room for one step either way: plus gives 4 and
        // minus gives 2.
        stepper->setValue(3);
        stepper->setMaximumValue(4);
        return stepper;
    };
    auto makePages = [](ValueControlsTest& t) -> Ref<UIControl> {
        auto pages = t.add(make<UIPageControl>(), CGRectMake(20, 100, 200, 37));
        pages->setNumberOfPages(5);
        return pages;
    };
    auto makeSegments = [](bool momentary) {
        return [momentary](ValueControlsTest& t) -> Ref<UIControl> {
            auto control = t.add(make<UISegmentedControl>(std::vector<std::string> { "One", "Two", "Three" }), CGRectMake(20, 100, 240, 29));
            // Segment 0 starts out selected, so touching it again is no change, while touching
            // segment 1 or 2 is.
            control->setSelectedSegmentIndex(0);
            control->setMomentary(momentary);
            return control;
        };
    };
    auto tapAt = [](CGFloat fx) {
        return [fx](ValueControlsTest& t, UIControl* c) { return t.press(mid(c, t.root(), fx)); };
    };
    // Drags the thumb from its own centre, since a touch elsewhere on the track does not move it.
    // The centre can travel the slider's width less one thumb diameter, so the fraction of that
    // travel is also the fraction of the value range. The path has two points, halfway and end,
    // which is why a continuous slider reports 2 actions while moving: at 0.25 and at 0.5.
    auto slide = [](CGFloat toFraction) {
        return [toFraction](ValueControlsTest& t, UIControl* c) {
            auto* slider = static_cast<UISlider*>(c);
            CGRect thumb = slider->thumbRect();
            CGPoint from = slider->convertPointToView({ CGRectGetMidX(thumb), CGRectGetMidY(thumb) }, t.root());
            CGFloat travel = slider->bounds().size.width - UISlider::thumbDiameter;
            CGPoint to = { from.x + travel * toFraction, from.y };
            return t.press(from, { { from.x + (to.x - from.x) / 2, from.y }, to });
        };
    };
    // Aims at the centre of the inner view, to show that a touch there still toggles the switch
    // around it.
    auto innerTap = [](ValueControlsTest& t, UIControl* c) {
        UIView* inner = static_cast<UISwitch*>(c)->innerView();
        return t.press(mid(inner, t.root()));
    };
    // A single move by dx and a lift at the same place. The sign sets the direction, and dragging
    // towards the state the switch already has must send nothing.
    auto switchDrag = [](CGFloat dx) {
        return [dx](ValueControlsTest& t, UIControl* c) {
            CGPoint from = mid(c, t.root());
            return t.press(from, { { from.x + dx, from.y } });
        };
    };

    // The last two columns are the value after the gesture and the actions at down, while moving
    // and at lift. Steppers and segments act at touch down, switches and page controls at lift. A
    // slider acts during moves if continuous, otherwise once at lift. A gesture that leaves the
    // value as it was has zeros throughout.
    const Case cases[] = {
        { "switch tapped", makeSwitch, tapAt(0.5), switchOn, 1, { 0, 0, 1 } },
        { "switch tapped on its inner view", makeSwitch, innerTap, switchOn, 1, { 0, 0, 1 } },
        { "switch dragged right", makeSwitch, switchDrag(20), switchOn, 1, { 0, 0, 1 } },
        { "switch dragged left while off", makeSwitch, switchDrag(-20), switchOn, 0, { 0, 0, 0 } },
        { "continuous slider dragged to the middle", makeSlider(true), slide(0.5), sliderValue, 0.5, { 0, 2, 0 } },
        { "non-continuous slider dragged", makeSlider(false), slide(0.5), sliderValue, 0.5, { 0, 0, 1 } },
        { "slider tapped off its thumb", makeSlider(true), tapAt(0.9), sliderValue, 0, { 0, 0, 0 } },
        { "stepper plus half", makeStepper, tapAt(0.75), stepperValue, 4, { 1, 0, 0 } },
        { "stepper minus half", makeStepper, tapAt(0.25), stepperValue, 2, { 1, 0, 0 } },
        { "page control right half", makePages, tapAt(0.8), page, 1, { 0, 0, 1 } },
        { "page control left half on the first page", makePages, tapAt(0.2), page, 0, { 0, 0, 0 } },
        { "segment touched", makeSegments(false), tapAt(0.5), segment, 1, { 1, 0, 0 } },
        { "selected segment touched again", makeSegments(false), tapAt(0.1), segment, 0, { 0, 0, 0 } },
        { "momentary segment touched", makeSegments(true), tapAt(0.9), segment, 2, { 1, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the control is made, not after, so an action sent during set-up would be
        // counted at touch down and fail the row.
        recorder->times.clear();
        Ref<UIControl> control = c.make(*this);
        Moments moments = c.gesture(*this, control.get());
        EXPECT_DOUBLE_EQ(c.value(control.get()), c.expected);
        EXPECT_EQ(moments.atDown, c.moments.atDown);
        EXPECT_EQ(moments.whileMoving, c.moments.whileMoving);
        EXPECT_EQ(moments.atLift, c.moments.atLift);
        // The next control takes nearly the same place, so this one must leave the window or it
        // could receive the next touch.
        control->removeFromSuperview();
        spin(1);
    }
}

TEST_F(ValueControlsTest, SwitchInnerViewFollowsTheSystemVersion)
{
    // Under a given version one of the two keys yields the inner view and the other yields null.
    // touchesLandInside tells whether a touch hits a child of the inner view or the inner view
    // itself.
    struct Case {
        const char* version;
        const char* key;
        const char* otherKey;
        const char* innerClass;
        bool touchesLandInside;
    };
    // The 10.x rows also need versions to be ordered by number: as text, "10.0" sorts before
    // "6.1".
    const Case cases[] = {
        { "6.1", "_control", "_visualElement", "_UISwitchInternalView", false },
        { "9.3", "_control", "_visualElement", "_UISwitchInternalViewNeueStyle1", true },
        { "10.0", "_visualElement", "_control", "UISwitchVisualElement", true },
        { "10.3", "_visualElement", "_control", "UISwitchVisualElement", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Set before the switch is made, so the version is in force from construction through
        // layout.
        UIDevice::currentDevice()->setSystemVersion(c.version);
        auto toggle = make<UISwitch>();
        toggle->setFrame(CGRectMake(50, 50, 51, 31));
        window->addSubview(toggle.get());
        // The hit test below depends on frames, so pending layout is carried out first.
        window->layoutIfNeeded();

        Ref<NSObject> inner = toggle->valueForKey(c.key);
        Class* innerClass = NSClassFromString(c.innerClass);
        ASSERT_TRUE(innerClass);
        ASSERT_TRUE(inner);
        EXPECT_TRUE(inner->isKindOfClass(innerClass));
        EXPECT_FALSE(toggle->valueForKey(c.otherKey));

        // Where the touches land, as the recording maps them back to the switch.
        UIView* hit = window->hitTest(mid(toggle.get(), window.get()), nullptr);
        // Climbs from the hit view to the switch: two levels when a child of the inner view was
        // hit (child, inner view, switch), one level when the inner view itself was hit.
        UIView* expectedSwitch = c.touchesLandInside ? hit->superview()->superview() : hit->superview();
        EXPECT_EQ(c.touchesLandInside ? hit->superview() : hit, inner.get());
        EXPECT_EQ(expectedSwitch, toggle.get());

        // Drops the action left by the previous version's tap, so that exactly one is expected in
        // each round.
        recorder->times.clear();
        recorder->watch(toggle.get());
        tap(window.get(), mid(static_cast<UIView*>(inner.get()), window.get()));
        EXPECT_TRUE(toggle->isOn());
        EXPECT_EQ(recorder->times.size(), 1u);
        toggle->removeFromSuperview();
    }
}

TEST_F(ValueControlsTest, StepperArithmeticAsUIKitHoldsIt)
{
    auto stepper = add(make<UIStepper>(), CGRectMake(20, 100, 94, 29));
    stepper->setStepValue(0.1);
    for (int i = 0; i < 3; ++i)
        tap(window.get(), mid(stepper.get(), window.get(), 0.75));
    // Compared exactly on purpose: adding 0.1 three times in double gives 0.30000000000000004, not
    // 0.3. A stepper that rounded, or multiplied the step by a count, could fail one of these two
    // checks.
    EXPECT_EQ(stepper->value(), 0.1 + 0.1 + 0.1) << "three plain additions, noise included";
    EXPECT_NE(stepper->value(), 0.3);

    // A step of zero or less, or not finite, is refused.
    for (double bad : { 0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() }) {
        stepper->setStepValue(bad);
        EXPECT_EQ(stepper->stepValue(), 0.1);
    }
    // The setter reached through a runtime message must refuse a bad step just as the direct call
    // does.
    msgSend(stepper.get(), "setStepValue:"_sel, 0.0);
    EXPECT_EQ(msgSend<double>(stepper.get(), "stepValue"_sel), 0.1);

    // At the top the plus half does nothing, unless the stepper wraps.
    stepper->setStepValue(1);
    // The value after the three taps is a fraction, so value and limit are set to whole numbers
    // before the edge is tested.
    stepper->setMaximumValue(2);
    stepper->setValue(2);
    recorder->times.clear();
    tap(window.get(), mid(stepper.get(), window.get(), 0.75));
    EXPECT_EQ(stepper->value(), 2);
    EXPECT_TRUE(recorder->times.empty());
    stepper->setWraps(true);
    // From 2 a further step of 1 would pass the maximum, so the value goes to the minimum, 0, and
    // this counts as a change with one action.
    tap(window.get(), mid(stepper.get(), window.get(), 0.75));
    EXPECT_EQ(stepper->value(), 0);
    EXPECT_EQ(recorder->times.size(), 1u);
    tap(window.get(), mid(stepper.get(), window.get(), 0.25));
    EXPECT_EQ(stepper->value(), 2) << "down from the bottom wraps to the top";
}

TEST_F(ValueControlsTest, HeldStepperRepeatsUntilLifted)
{
    auto stepper = add(make<UIStepper>(), CGRectMake(20, 100, 94, 29));
    CGPoint plus = mid(stepper.get(), window.get(), 0.75);
    // Read before the finger goes down, on the clock that the recorded times are compared with.
    // The first action comes within the press itself, so its time equals start exactly.
    double start = clock.now();
    Finger finger(window.get(), plus);
    // Stops halfway between the repeats due at 1.0 and 1.1 s, so small timing differences cannot
    // change the count: one action at down plus six repeats make 7, and with a step of 1 the value
    // is 7 too.
    spin(1.05);
    finger.lift(plus);
    // Down, then after 0.5 s, then every 0.1 s: 0.6, 0.7, 0.8, 0.9, 1.0.
    ASSERT_EQ(recorder->times.size(), 7u);
    EXPECT_DOUBLE_EQ(recorder->times[0], start);
    EXPECT_NEAR(recorder->times[1] - start, UIStepper::autorepeatDelay, 0.02);
    EXPECT_EQ(stepper->value(), 7);
    // A repeat timer still running would add about ten steps in this second.
    spin(1);
    EXPECT_EQ(stepper->value(), 7) << "lifting stops the repeats";

    // Without autorepeat, holding for a second is worth the one step at touch down, from 7 to 8.
    stepper->setAutorepeat(false);
    Finger held(window.get(), plus);
    spin(1);
    held.lift(plus);
    EXPECT_EQ(stepper->value(), 8);
}

TEST_F(ValueControlsTest, PrivateSegmentsInOrder)
{
    auto control = add(make<UISegmentedControl>(std::vector<std::string> { "A", "B" }), CGRectMake(20, 100, 200, 29));
    // Inserting at 1 moves "B" from index 1 to 2, so the private array has to follow the order on
    // screen and not the order of creation.
    control->insertSegmentWithTitle("Middle", 1, false);
    EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControlNoSegment);
    EXPECT_EQ(msgSend<long>(control.get(), "selectedSegmentIndex"_sel), -1);

    // This reference holds the array while the raw pointer from the cast is used in the loop.
    Ref<NSObject> list = control->valueForKey("_segments");
    auto* segments = objc_cast<NSArray>(list.get());
    ASSERT_TRUE(segments);
    ASSERT_EQ(segments->count(), 3u);
    const char* titles[] = { "A", "Middle", "B" };
    for (NSUInteger i = 0; i < 3; ++i) {
        auto* segment = objc_cast<UIView>(segments->objectAtIndex(i));
        ASSERT_TRUE(segment);
        EXPECT_TRUE(segment->isKindOfClass(NSClassFromString("UISegment")));
        EXPECT_EQ(segment->valueForKey("title")->description(), titles[i]);
        // A tap on a segment's centre selects that segment.
        tap(window.get(), mid(segment, window.get()));
        EXPECT_EQ(control->selectedSegmentIndex(), static_cast<NSInteger>(i));
    }
    EXPECT_EQ(recorder->times.size(), 3u);

    // Valid indexes are 0 to 2. The selection stays on 2, where the loop's last tap left it.
    control->setSelectedSegmentIndex(7);
    EXPECT_EQ(control->selectedSegmentIndex(), 2) << "an index out of range is ignored";
    // Removing the selected segment clears the selection; it does not pass to a neighbour.
    control->removeSegmentAtIndex(2, false);
    EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControlNoSegment);
    EXPECT_EQ(recorder->times.size(), 3u) << "changes in code send nothing";
}

TEST_F(ValueControlsTest, LayoutsBuildTheControls)
{
    // The slider's 2.5 lies above UIKit's default maximum of 1, so it survives only if the maximum
    // of 10 applies to it.
    const char* layout = R"({"view": {"subviews": [
        {"class": "UISwitch", "frame": [10, 10, 51, 31], "properties": {"on": true}},
        {"class": "UISlider", "frame": [10, 50, 200, 34], "properties": {"maximumValue": 10, "value": 2.5}},
        {"class": "UIStepper", "frame": [10, 90, 94, 29], "properties": {"stepValue": 0.5, "value": 1.5, "wraps": true}},
        {"class": "UIPageControl", "frame": [10, 130, 100, 37], "properties": {"numberOfPages": 3, "currentPage": 2}},
        {"class": "UISegmentedControl", "frame": [10, 170, 200, 29], "segments": ["x", "y"], "properties": {"selectedSegmentIndex": 1}}
    ]}})";
    Ref<NSError> error;
    Ref<UIView> root = UILayoutLoader::loadLayout(layout, nullptr, &error);
    ASSERT_TRUE(root) << (error ? error->localizedDescription() : "");
    // Subviews are kept in the order of the JSON array, so the indexes below match the lines of
    // the layout.
    auto& views = root->subviewList();
    EXPECT_TRUE(objc_cast<UISwitch>(views[0].get())->isOn());
    EXPECT_EQ(objc_cast<UISlider>(views[1].get())->value(), 2.5f);
    EXPECT_EQ(objc_cast<UIStepper>(views[2].get())->value(), 1.5);
    EXPECT_TRUE(objc_cast<UIStepper>(views[2].get())->wraps());
    EXPECT_EQ(objc_cast<UIPageControl>(views[3].get())->currentPage(), 2);
    EXPECT_EQ(objc_cast<UISegmentedControl>(views[4].get())->selectedSegmentIndex(), 1);

    // Both layouts must be refused as a whole: segments given to a class that has none, and a
    // segment list holding a number among its titles.
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UISwitch", "segments": ["a"]}})", nullptr, &error));
    EXPECT_FALSE(UILayoutLoader::loadLayout(R"({"view": {"class": "UISegmentedControl", "segments": ["a", 1]}})", nullptr, &error));
}

TEST_F(ValueControlsTest, ScreenshotShowsEachState)
{
    window->setBackgroundColor(UIColor::whiteColor().get());
    auto off = add(make<UISwitch>(), CGRectMake(20, 20, 51, 31));
    auto on = add(make<UISwitch>(), CGRectMake(100, 20, 51, 31));
    on->setOn(true);
    auto low = add(make<UISlider>(), CGRectMake(20, 70, 228, 34));
    auto high = add(make<UISlider>(), CGRectMake(20, 110, 228, 34));
    // 1 is the default maximum, so this thumb sits at the right end while the untouched slider
    // above stays at 0, at the left end.
    high->setValue(1);
    auto stepper = add(make<UIStepper>(), CGRectMake(20, 160, 94, 29));
    // 50 lies between the default limits of 0 and 100, so both halves are enabled. The second
    // stepper stays at 0, where minus has nothing to do.
    stepper->setValue(50);
    auto bottom = add(make<UIStepper>(), CGRectMake(140, 160, 94, 29));
    auto pages = add(make<UIPageControl>(), CGRectMake(20, 200, 200, 37));
    pages->setNumberOfPages(4);
    pages->setCurrentPage(1);
    auto segments = add(make<UISegmentedControl>(std::vector<std::string> { "One", "Two", "Three" }), CGRectMake(20, 250, 240, 29));
    segments->setSelectedSegmentIndex(2);

    // The window is drawn here, so state set after this line would not show. Points passed to at()
    // are in the named control's own coordinates.
    Picture picture(window.get(), "value-controls");
    UIView* root = window.get();
    // Switch: off shows a light track with the knob at the left; on a green track, knob right.
    EXPECT_TRUE(isWhite(picture.at(off.get(), { 14, 15 }, root)));
    // The off track must not look green, so green may lead red by at most 40; the on track must
    // lead by more than 60.
    EXPECT_FALSE(green(picture.at(off.get(), { 40, 15 }, root)) > red(picture.at(off.get(), { 40, 15 }, root)) + 40);
    uint32_t onTrack = picture.at(on.get(), { 10, 15 }, root);
    EXPECT_GT(green(onTrack), red(onTrack) + 60);
    EXPECT_TRUE(isWhite(picture.at(on.get(), { 37, 15 }, root)));
    // Slider: the thumb sits at the value; the track left of it is tinted.
    EXPECT_TRUE(isWhite(picture.at(low.get(), { 14, 17 }, root)));
    EXPECT_FALSE(isTint(picture.at(low.get(), { 120, 17 }, root)));
    // x 120 is near the middle of the track: left of the thumb at value 1, hence tinted, and right
    // of the thumb at value 0, hence not.
    EXPECT_TRUE(isTint(picture.at(high.get(), { 120, 17 }, root)));
    EXPECT_TRUE(isWhite(picture.at(high.get(), { 214, 17 }, root)));
    // Stepper: a minus bar on the left, a plus with its upright on the right.
    EXPECT_TRUE(isTint(picture.at(stepper.get(), { 23, 14 }, root)));
    // y 9 is above the middle of a control 29 high. The plus sign's upright reaches it but the
    // flat minus bar does not, which tells the two signs apart.
    EXPECT_TRUE(isTint(picture.at(stepper.get(), { 70, 9 }, root)));
    EXPECT_FALSE(isTint(picture.at(stepper.get(), { 23, 9 }, root)));
    EXPECT_FALSE(isTint(picture.at(bottom.get(), { 23, 14 }, root))) << "no step down from the minimum";
    EXPECT_TRUE(isTint(picture.at(bottom.get(), { 70, 9 }, root)));
    // Page control: the current dot is dark, the others light.
    CGRect current = pages->dotRect(1), other = pages->dotRect(3);
    EXPECT_LT(red(picture.at(pages.get(), { CGRectGetMidX(current), CGRectGetMidY(current) }, root)), 100);
    int otherShade = red(picture.at(pages.get(), { CGRectGetMidX(other), CGRectGetMidY(other) }, root));
    EXPECT_GT(otherShade, 150);
    // The upper bound keeps the light dots distinguishable from the white background.
    EXPECT_LT(otherShade, 240);
    // Segmented control: only the selected segment is filled with the tint.
    EXPECT_TRUE(isTint(picture.at(segments.get(), { 230, 5 }, root)));
    EXPECT_FALSE(isTint(picture.at(segments.get(), { 70, 5 }, root)));
}

}
