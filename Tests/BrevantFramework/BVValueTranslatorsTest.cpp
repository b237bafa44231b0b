/*
 * Drives real control objects in a test window with simulated touches and checks which commands
 * the hub records for a changed slider, stepper, segmented control, switch, picker or date picker.
 * The fixture's shared recording list is the meeting point: a gesture fills it, commands() gives
 * the names in it, and replay() sends one entry back. Tests that replay first move the control off
 * the recorded value, so a replay that does nothing fails. Other tests send actions at the wrong
 * moment or from the wrong control and expect the list to stay as it was. Table-driven tests clear
 * the list for each case, because they check it as a whole.
 */
#include "BVTranslatorTestSupport.h"

#include "BVHierarchyTestSupport.h"
#include "BVSetDateDescriptor.h"
#include "BVSetRangeValueDescriptor.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIDatePicker.h"
#include "UIPickerTable.h"
#include "UIPickerTableView.h"
#include "UIPickerView.h"
#include "UIPickerViewDummyDelegate.h"
#include "UISegmentedControl.h"
#include "UISlider.h"
#include "UIStepper.h"
#include "UISwitch.h"
#include "UISwitchTranslator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace bv_translator_test;

namespace {

// Five rows on one wheel; the picker gets it as its delegate only for replays.
class ValueTranslatorsTestSource : public NSObject {
    OBJC_CLASS(ValueTranslatorsTestSource, NSObject)
public:
    NSInteger components(NSObject*) { return 1; }
    // The component argument is ignored because there is only component 0. Valid rows are 0 to 4,
    // which covers the rows 2 and 4 used below.
    NSInteger rows(NSObject*, NSInteger) { return 5; }
    static void describe(objc::ClassBuilder<ValueTranslatorsTestSource>& b)
    {
        // The selectors bind these methods to the names a picker asks for. Both protocols are
        // adopted so that one object can serve first as data source and later as delegate.
        b.method<&ValueTranslatorsTestSource::components>("numberOfComponentsInPickerView:");
        b.method<&ValueTranslatorsTestSource::rows>("pickerView:numberOfRowsInComponent:");
        b.adoptsProtocol("UIPickerViewDataSource");
        b.adoptsProtocol("UIPickerViewDelegate");
    }
};

}

OBJC_IMPLEMENT_CLASS(ValueTranslatorsTestSource)

namespace {

class ValueTranslatorsTest : public TranslatorTest {
protected:
    CGPoint bandCentre(UIPickerTable* wheel)
    {
        // The band is in the wheel's own coordinates while touches are given in window points,
        // hence the conversion.
        CGRect band = wheel->selectionBand();
        return wheel->convertPointToView({ CGRectGetMidX(band), CGRectGetMidY(band) }, window.get());
    }
    // Drags a wheel by whole rows, resting before the lift so it does not fling.
    void turn(UIPickerTable* wheel, double rows)
    {
        CGPoint from = bandCentre(wheel);
        // Dragging up brings later rows into the band, so y falls as rows grows: with rows = 2 the
        // finger ends two row heights higher, and a wheel at row 0 comes to row 2.
        uikit_test::drag(window.get(), from, { from.x, from.y - rows * wheel->rowHeight() }, 10, 0.05);
    }
};

TEST_F(ValueTranslatorsTest, ASliderRecordsOneValueWhenTheFingerLifts)
{
    auto slider = add<UISlider>(CGRectMake(20, 200, 280, 34));
    slider->setValue(0.2f);
    window->layoutIfNeeded();
    CGRect thumb = slider->thumbRect();
    CGPoint from = slider->convertPointToView({ CGRectGetMidX(thumb), CGRectGetMidY(thumb) }, window.get());
    // The thumb's centre can travel the track width less one thumb diameter. Half of that adds 0.5
    // on a slider running from 0 to 1, so 0.2 becomes 0.7, and the tolerance of 0.02 allows for
    // rounding along the drag.
    CGFloat travel = (slider->bounds().size.width - UISlider::thumbDiameter) * 0.5f;
    uikit_test::drag(window.get(), from, { from.x + travel, from.y }, 8, 0.05);
    // A fatal check on the whole list: it proves that the drag's intermediate moves recorded
    // nothing, and it stops the test before recorded[0] is read from an empty list.
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.range.setValue" }));
    double value = objc_cast<BVSetRangeValueDescriptor>(recorded[0].descriptor.get())->value();
    EXPECT_NEAR(value, 0.7, 0.02);
    // Exact equality holds because widening a float to double loses nothing. The value may still
    // differ from the decimal one: 0.7f widens to about 0.69999999.
    EXPECT_EQ(value, static_cast<double>(slider->value())) << "the slider's float, widened";

    slider->setValue(0.2f);
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    EXPECT_FLOAT_EQ(slider->value(), static_cast<float>(value));
}

// A tap records one command with the control's new value; sent back, it
// gives the control that value again.
TEST_F(ValueTranslatorsTest, ATapOnAValueControlRecordsItsNewValueThatReplays)
{
    // Controls are built by make inside the loop, not with the table, so only the current case's
    // control is in the window. The offset is measured from the control's centre, and read and
    // reset hide the concrete control type from the loop.
    struct Case {
        const char* name;
        std::function<Ref<UIControl>()> make;
        CGPoint offset;
        const char* cmd;
        const char* param;
        double value;
        std::function<double(UIControl*)> read;
        std::function<void(UIControl*)> reset;
    };
    // The stepper is 94 wide with its centre at 47, so an offset of 23 touches x = 70, in the plus
    // half. The segments are 100 wide each, so the centre at 150 lies in the second one, index 1.
    const Case cases[] = {
        { "the plus half of a stepper", [this] { return Ref<UIControl>(add<UIStepper>(CGRectMake(100, 200, 94, 29))); }, CGPointMake(23, 0),
            "ios.range.setValue", "value", 1.0, [](UIControl* c) { return static_cast<UIStepper*>(c)->value(); },
            [](UIControl* c) { static_cast<UIStepper*>(c)->setValue(0); } },
        { "the second of three segments",
            [this] {
                auto segmented = add<UISegmentedControl>(std::vector<std::string> { "First", "Second", "Third" });
                segmented->setFrame(CGRectMake(10, 200, 300, 29));
                return Ref<UIControl>(segmented);
            },
            CGPointMake(0, 0), "ios.selectionItem.select", "index", 1,
            [](UIControl* c) { return static_cast<double>(static_cast<UISegmentedControl*>(c)->selectedSegmentIndex()); },
            [](UIControl* c) { static_cast<UISegmentedControl*>(c)->setSelectedSegmentIndex(0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.clear();
        // The previous case's replay ended the subscription.
        hub()->clearSubscribers();
        ASSERT_TRUE(hub()->subscribe("runner"));
        Ref<UIControl> control = c.make();
        window->layoutIfNeeded();
        tapView(control.get(), c.offset);
        ASSERT_EQ(commands(), (std::vector<std::string> { c.cmd }));
        // The fallback of -1 differs from both expected values, so a missing parameter fails here.
        EXPECT_EQ(recorded[0].params.value(c.param, -1.0), c.value);
        c.reset(control.get());
        EXPECT_TRUE(succeeded(replay(recorded[0])));
        EXPECT_EQ(c.read(control.get()), c.value);
        // The two cases' frames overlap, so a control left in the window could get in the way of
        // the next tap.
        control->removeFromSuperview();
    }
}

TEST_F(ValueTranslatorsTest, AStaleStepperActionRecordsNothing)
{
    auto first = add<UIStepper>(CGRectMake(100, 100, 94, 29));
    auto second = add<UIStepper>(CGRectMake(100, 300, 94, 29));
    // Released far outside: the first stepper never reports a touch up inside.
    uikit_test::drag(window.get(), centerOf(first.get(), CGPointMake(23, 0)), CGPointMake(160, 520), 6, 0.05);
    EXPECT_TRUE(recorded.empty());
    tapView(second.get(), CGPointMake(23, 0));
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.range.setValue" }));
    EXPECT_EQ(recorded[0].element->query()->view().get(), second.get());

    // Fires the action by hand after the second stepper's touch has been recorded. The count must
    // stay at 1, and the first stepper must end with no targets, so that a later touch on it
    // cannot meet an old registration.
    first->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(recorded.size(), 1u) << "the first stepper's leftover action records nothing";
    EXPECT_EQ(first->allTargets()->count(), 0u);
}

// A touch-up action records only for the control whose touch began it, and
// only once: a second action, or one from another control, is a leftover.
TEST_F(ValueTranslatorsTest, RangeActionsFromAControlNotFollowedRecordNothing)
{
    struct Case {
        const char* name;
        const char* translator;
        const char* action;
        std::function<Ref<UIControl>(CGRect)> make;
        // Where a finger changes the value, in window points.
        std::function<CGPoint(UIControl*)> touchPoint;
    };
    const Case cases[] = {
        { "slider", "UISliderTranslator", "bvSliderTouchUp:", [this](CGRect frame) { return Ref<UIControl>(add<UISlider>(frame)); },
            [this](UIControl* c) {
                CGRect thumb = static_cast<UISlider*>(c)->thumbRect();
                return c->convertPointToView({ CGRectGetMidX(thumb), CGRectGetMidY(thumb) }, window.get());
            } },
        { "stepper", "UIStepperTranslator", "bvStepperTouchUp:", [this](CGRect frame) { return Ref<UIControl>(add<UIStepper>(frame)); },
            [](UIControl* c) { return centerOf(c, CGPointMake(23, 0)); } },
    };
    // The translators come from the hub's own service, so the messages sent below reach the
    // instances that also follow the simulated touches.
    NSArray* group = hub()->translationService()->translatorsAtPriority(1000);
    ASSERT_NE(group, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSObject* translator = nullptr;
        for (NSUInteger i = 0; i < group->count(); ++i) {
            if (group->objectAtIndex(i)->isa()->name() == c.translator)
                translator = group->objectAtIndex(i);
        }
        ASSERT_NE(translator, nullptr);
        recorded.clear();
        Ref<UIControl> followed = c.make(CGRectMake(20, 100, 94, 34));
        Ref<UIControl> other = c.make(CGRectMake(20, 300, 94, 34));
        window->layoutIfNeeded();
        SEL action = sel_registerName(c.action);

        // Messaging the translator directly skips the control's target list, so this tests the
        // translator's own check and not whether a target was registered.
        msgSend(translator, action, static_cast<NSObject*>(followed.get()));
        EXPECT_TRUE(recorded.empty()) << "no touch began: " << testing::PrintToString(commands());

        CGPoint point = c.touchPoint(followed.get());
        Ref<UITouch> finger = uikit_test::makeTouch(window.get(), point);
        uikit_test::send({ finger.get() });
        uikit_test::spin(0.01);
        // Sent while the finger is still down on the followed control. The lift below must still
        // record its command, which shows that the foreign action did not use up the sequence.
        msgSend(translator, action, static_cast<NSObject*>(other.get()));
        EXPECT_TRUE(recorded.empty()) << "another control's action: " << testing::PrintToString(commands());
        uikit_test::move(finger.get(), point, UITouchPhaseEnded);
        uikit_test::send({ finger.get() });
        uikit_test::spin(0.01);
        ASSERT_EQ(commands(), (std::vector<std::string> { "ios.range.setValue" }));
        msgSend(translator, action, static_cast<NSObject*>(followed.get()));
        EXPECT_EQ(recorded.size(), 1u) << "the sequence was used: " << testing::PrintToString(commands());
        EXPECT_EQ(followed->allTargets()->count(), 0u);
        EXPECT_EQ(other->allTargets()->count(), 0u);
        followed->removeFromSuperview();
        other->removeFromSuperview();
    }
}

TEST_F(ValueTranslatorsTest, ASwitchRecordsItsStateThroughItselfAndEachInnerView)
{
    struct Case {
        const char* name;
        long systemMajor;
        bool innerTakesTouches;
    };
    // System 9 appears twice: the two cases differ only in whether the inner view takes touches.
    // With interaction off, hit testing passes over the inner view and the switch itself receives
    // the touch.
    for (const Case& c : {
             Case { "the switch itself", 9, false },
             Case { "_UISwitchInternalView", 6, true },
             Case { "_UISwitchInternalViewNeueStyle1", 9, true },
             Case { "UISwitchVisualElement", 12, true },
         }) {
        SCOPED_TRACE(c.name);
        // Must come before the switch is created, so that the switch is built under this case's
        // system version. The override lasts for one pass of the loop.
        bv_test::ScopedSystemVersion version({ c.systemMajor, 0, 0 });
        recorded.clear();
        // The previous case's replay ended the subscription.
        hub()->clearSubscribers();
        ASSERT_TRUE(hub()->subscribe("runner"));
        auto toggle = add<UISwitch>(CGRectMake(100, 200, 51, 31));
        window->layoutIfNeeded();
        toggle->innerView()->setUserInteractionEnabled(c.innerTakesTouches);
        tapView(toggle.get());
        ASSERT_TRUE(toggle->isOn());
        ASSERT_EQ(commands(), (std::vector<std::string> { "ios.toggle" }));
        EXPECT_EQ(recorded[0].params.value("toggleValue", false), true);
        // The targets are removed by a delay and not by the lift, so the count is checked only
        // after waiting it out.
        uikit_test::spin(UISwitchTranslator::kUnsubscribeDelay);
        EXPECT_EQ(toggle->allTargets()->count(), 0u) << "unsubscribed a second after the lift";

        toggle->setOn(false);
        EXPECT_TRUE(succeeded(replay(recorded[0])));
        EXPECT_TRUE(toggle->isOn());
        toggle->removeFromSuperview();
    }
}

TEST_F(ValueTranslatorsTest, APickerRecordsARowThatSettlesWithinItsWaitOnly)
{
    auto picker = add<UIPickerView>(CGRectMake(0, 100, 320, 216));
    auto source = make<ValueTranslatorsTestSource>();
    // Only the data source is set here. The picker has no delegate from the test while recording,
    // which lets the check below find the dummy one.
    msgSend(picker.get(), "setDataSource:"_sel, static_cast<NSObject*>(source.get()));
    window->layoutIfNeeded();
    UIPickerTable* wheel = picker->wheel(0);
    ASSERT_NE(wheel, nullptr);

    turn(wheel, 2);
    // The wheel needs time to settle after the lift before a row is reported, and the extra 0.1
    // keeps the check clear of that boundary.
    uikit_test::spin(UIPickerTable::settleDuration + 0.1);
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.selectRowInComponent" })) << "settled within the second";
    EXPECT_EQ(recorded[0].params.value("row", -1), 2);
    EXPECT_EQ(recorded[0].params.value("component", -1), 0);
    EXPECT_NE(objc_cast<UIPickerViewDummyDelegate>(picker->delegate()), nullptr) << "the picker kept the dummy delegate";

    // Copied because the list is cleared twice before this command is replayed.
    Recorded settled = recorded[0];

    // A wheel that comes to rest later than a second after the lift.
    recorded.clear();
    uikit_test::tap(window.get(), bandCentre(wheel));
    // The tap starts a new wait and 1.5 seconds outlasts it. The second clear drops whatever the
    // tap itself recorded, so the settle reported by hand for row 4 is judged alone.
    uikit_test::spin(1.5);
    recorded.clear();
    picker->wheelDidSettle(wheel, 4);
    EXPECT_TRUE(recorded.empty()) << testing::PrintToString(commands());

    picker->selectRow(0, 0, false);
    // A runner picks through the app's own delegate.
    picker->setDelegate(source.get());
    EXPECT_TRUE(succeeded(replay(settled)));
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
}

TEST_F(ValueTranslatorsTest, ADatePickerWheelRecordsOneDateAndNoTableCommands)
{
    auto datePicker = add<UIDatePicker>(CGRectMake(0, 100, 320, 216));
    datePicker->setDatePickerMode(UIDatePickerModeDate);
    window->layoutIfNeeded();
    ASSERT_FALSE(datePicker->wheels().empty());
    // Turned by three rows so that the date really changes. The exact match on a single command
    // below also rules out commands from the tables the wheels are made of.
    turn(datePicker->wheels()[1].get(), 3);
    uikit_test::spin(UIPickerTable::settleDuration + 0.1);
    ASSERT_EQ(commands(), (std::vector<std::string> { "ios.setDate" }));
    auto* setDate = objc_cast<BVSetDateDescriptor>(recorded[0].descriptor.get());
    ASSERT_NE(setDate, nullptr);
    EXPECT_TRUE(setDate->date()->isEqualToDate(datePicker->date()));

    // Holds the recorded date for the last comparison, since the picker's own date is moved to
    // 1970 before the replay.
    Ref<NSDate> recordedDate(setDate->date());
    datePicker->setDate(NSDate::dateWithTimeIntervalSince1970(0).get());
    EXPECT_TRUE(succeeded(replay(recorded[0])));
    // The date travels in whole milliseconds.
    EXPECT_NEAR(datePicker->date()->timeIntervalSince1970(), recordedDate->timeIntervalSince1970(), 0.001);
}

}
