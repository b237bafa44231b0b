/*
 * Sends commands that set values, type, press keys or pick items to a BVAutomation, then checks
 * the answered code and reason, the state of the real control, what its delegate or target heard,
 * and the waits made. A code of 100 means success and 200 a refusal or failure. The small
 * recording classes at the top append to vectors that keep growing until a test clears them, so
 * steps within a test depend on those before. The clock's list of sleeps is different: run()
 * empties it before dispatching, so it describes the last command alone.
 */
#include "BVGestureTestSupport.h"
#include "BVWrapperTestSupport.h"
#include "BVCommandTestSupport.h"

#include "BVAutomation.h"
#include "BVJSONCoder.h"
#include "BVKeyboardDescriptor.h"
#include "BVPickDescriptor.h"
#include "BVSelectionDescriptor.h"
#include "BVSetDateDescriptor.h"
#include "BVSetRangeValueDescriptor.h"
#include "BVSetTextDescriptor.h"
#include "BVToggleDescriptor.h"
#include "BVTypeStringDescriptor.h"
#include "MessageSend.h"
#include "NSDate+NETDateTime.h"
#include "UIBarButtonItem.h"
#include "UIDatePicker.h"
#include "UIKBKeyView.h"
#include "UIKeyboard.h"
#include "UIPickerView.h"
#include "UISegmentedControl.h"
#include "UISlider.h"
#include "UIStepper.h"
#include "UISwitch.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UITextField.h"
#include "UIToolbar.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;

// Notes what a text field asks its delegate, with the clock time.
class ValueCommandTextDelegate : public NSObject {
    OBJC_CLASS(ValueCommandTextDelegate, NSObject)
public:
    bool shouldChange(NSObject*, NSRange range, NSString* replacement)
    {
        // The entry reads "location,length replacement", so typing H into an empty field gives
        // "0,0 H". Both numbers are in UTF-16 units, as in any NSRange over an NSString, so a
        // character outside the Basic Multilingual Plane moves the next location on by two.
        asked.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + " " + replacement->UTF8String());
        // Filled together with asked, so the two vectors match index for index as long as Return
        // is not pressed: shouldReturn adds to asked only.
        times.push_back(Clock::current().now());
        // Answering true lets the edit through; with false the field would keep its text and the
        // typing tests would see nothing change.
        return true;
    }
    bool shouldReturn(NSObject*)
    {
        asked.push_back("return");
        return true;
    }
    static void describe(objc::ClassBuilder<ValueCommandTextDelegate>& b)
    {
        // The text field reaches these methods by selector, so their parameters have to stay in
        // the order in which the selector names its arguments.
        b.adoptsProtocol("UITextFieldDelegate");
        b.method<&ValueCommandTextDelegate::shouldChange>("textField:shouldChangeCharactersInRange:replacementString:");
        b.method<&ValueCommandTextDelegate::shouldReturn>("textFieldShouldReturn:");
    }
    std::vector<std::string> asked;
    std::vector<double> times;
};
OBJC_IMPLEMENT_CLASS(ValueCommandTextDelegate)

// Notes a text field's text at each editing-changed event.
class ValueCommandTextTarget : public NSObject {
    OBJC_CLASS(ValueCommandTextTarget, NSObject)
public:
    // Reads the text at the moment of the event, so the list shows the intermediate states as well
    // as the final one. The sender has to be a text field.
    void changed(NSObject* sender) { texts.push_back(objc_cast<UITextField>(sender)->text()->UTF8String()); }
    std::vector<std::string> texts;
    static void describe(objc::ClassBuilder<ValueCommandTextTarget>& b) { b.method<&ValueCommandTextTarget::changed>("changed:"); }
};
OBJC_IMPLEMENT_CLASS(ValueCommandTextTarget)

// A field that never takes the focus, although enabled.
class ValueCommandLockedField : public UITextField {
    OBJC_CLASS(ValueCommandLockedField, UITextField)
public:
    using UITextField::UITextField;
    bool canBecomeFirstResponder() const override { return false; }
};
OBJC_IMPLEMENT_CLASS(ValueCommandLockedField)

// A view holding key views below a nested row, found by its own class.
class ValueCommandKeyPad : public UIView {
    OBJC_CLASS(ValueCommandKeyPad, UIView)
public:
    using UIView::UIView;
};
OBJC_IMPLEMENT_CLASS(ValueCommandKeyPad)

// What the bars tell their owner, and the picker rows and dates chosen.
class ValueCommandChoiceOwner : public NSObject {
    OBJC_CLASS(ValueCommandChoiceOwner, NSObject)
public:
    void clicked(NSObject* item) { journal.push_back("clicked " + objc_cast<UIBarButtonItem>(item)->title()); }
    void didSelectTab(NSObject*, NSObject* item) { journal.push_back("tab " + objc_cast<UITabBarItem>(item)->title()); }
    void segmentChanged(NSObject* control) { journal.push_back("segment " + std::to_string(objc_cast<UISegmentedControl>(control)->selectedSegmentIndex())); }
    // Written in the same form that ios.setDate reads, so a test can compare the entry with the
    // very string it sent.
    void dateChanged(NSObject* picker) { journal.push_back("date " + bvNETStringFromDate(objc_cast<UIDatePicker>(picker)->date())); }
    NSInteger components(NSObject*) { return 2; }
    // The components differ in length on purpose: row 2 exists in component 0 but not in component
    // 1, which lets a test show that the row is checked against its own component.
    NSInteger rows(NSObject*, NSInteger component) { return component == 0 ? 4 : 2; }
    Ref<NSString> title(NSObject*, NSInteger row, NSInteger component) { return NSString::create(std::to_string(component) + "." + std::to_string(row)); }
    void didSelectRow(NSObject*, NSInteger row, NSInteger component) { journal.push_back("row " + std::to_string(row) + " of " + std::to_string(component)); }
    // One line for each callback, in order of arrival, such as "tab Third" or "row 3 of 0". Tests
    // compare the whole list or its length, so a callback that comes twice fails them too.
    std::vector<std::string> journal;
    static void describe(objc::ClassBuilder<ValueCommandChoiceOwner>& b)
    {
        b.adoptsProtocol("UIPickerViewDataSource");
        b.adoptsProtocol("UIPickerViewDelegate");
        b.method<&ValueCommandChoiceOwner::clicked>("barButtonClicked:");
        b.method<&ValueCommandChoiceOwner::didSelectTab>("tabBar:didSelectItem:");
        b.method<&ValueCommandChoiceOwner::segmentChanged>("segmentChanged:");
        b.method<&ValueCommandChoiceOwner::dateChanged>("dateChanged:");
        b.method<&ValueCommandChoiceOwner::components>("numberOfComponentsInPickerView:");
        b.method<&ValueCommandChoiceOwner::rows>("pickerView:numberOfRowsInComponent:");
        b.method<&ValueCommandChoiceOwner::title>("pickerView:titleForRow:forComponent:");
        b.method<&ValueCommandChoiceOwner::didSelectRow>("pickerView:didSelectRow:inComponent:");
    }
};
OBJC_IMPLEMENT_CLASS(ValueCommandChoiceOwner)

namespace {

using bv_command_test::codeOf;
using bv_command_test::reasonOf;

// Keeps a null string apart from an empty one: null reads "(nil)", so an expectation of "" also
// proves that a string was there.
std::string textOf(NSString* text)
{
    return text ? text->UTF8String() : "(nil)";
}

// A query with a single step that matches by class. The round-trip and factory tests also expect
// commands to write their query back in exactly this form.
const json kFieldQuery = json::array({ { { "class", "UITextField" } } });

// Each test gets a BVAutomation of its own instead of the shared hub's, so the commands loaded in
// SetUp belong to that test alone. The delegate and targets are members too, which keeps them
// alive for as long as the controls may call them.
class BVValueCommandsTest : public bv_wrapper_test::BVWrapperTestBase {
protected:
    void SetUp() override
    {
        BVWrapperTestBase::SetUp();
        bv_command_test::loadShippedCommands(automation.get());
    }
    void TearDown() override
    {
        // Done before the base class tears down, so that a field focused by a typing command does
        // not remain first responder after its test.
        if (UIResponder* responder = UIResponder::currentFirstResponder())
            responder->resignFirstResponder();
        BVWrapperTestBase::TearDown();
    }

    // One command through the dispatcher on the main thread; the query runs
    // once, so an absent target fails at once.
    json run(const char* command, json params)
    {
        // A time-out given by the test is kept: the invalid date test passes 6000 to show that
        // none of it is spent. Parameters without a query are passed on as they are.
        if (params.is_object() && params.contains("query") && !params.contains("queryTimeout"))
            params["queryTimeout"] = 0;
        auto message = bv_command_test::commandMessage(command, std::move(params));
        // Emptied for each command, so a test can compare clock.sleeps() with the complete list of
        // waits. The start time is taken just before dispatch and serves the checks on elapsed
        // time.
        clock.clearSleeps();
        start = clock.now();
        return automation->payloadForMessage(message.get());
    }

    Ref<UITextField> addField(const char* text)
    {
        auto field = add<UITextField>(window.get(), CGRectMake(10, 60, 200, 30));
        // The text goes in before the delegate and the target are attached, so neither can record
        // the starting text as an edit.
        field->setText(text);
        field->setDelegate(delegate.get());
        field->addTarget(textTarget.get(), "changed:"_sel, UIControlEventEditingChanged);
        return field;
    }

    Ref<BVAutomation> automation = make<BVAutomation>();
    Ref<ValueCommandTextDelegate> delegate = make<ValueCommandTextDelegate>();
    Ref<ValueCommandTextTarget> textTarget = make<ValueCommandTextTarget>();
    Ref<bv_wrapper_test::WrapperTestActionTarget> action = make<bv_wrapper_test::WrapperTestActionTarget>();
    double start { 0 };
};

TEST_F(BVValueCommandsTest, ToggleTapsOnlyWhenTheSwitchDiffers)
{
    auto toggle = add<UISwitch>(window.get(), CGRectMake(100, 100, 51, 31));
    toggle->addTarget(action.get(), "fired:"_sel, UIControlEventValueChanged);
    const json query = json::array({ { { "class", "UISwitch" } } });
    struct Step {
        bool wanted;
        size_t actions;
        std::vector<double> sleeps;
    };
    // The steps build on each other, and the count of actions is a running total. Asking for on
    // takes one tap and a wait of 0.6; asking again finds the switch already on, so the total
    // stays at 1 and nothing is waited. The same pair for off brings it to 2.
    const Step steps[] = {
        { true, 1, { 0.6 } },
        { true, 1, {} },
        { false, 2, { 0.6 } },
        { false, 2, {} },
    };
    for (const Step& step : steps) {
        json payload = run("ios.toggle", { { "query", query }, { "toggleValue", step.wanted } });
        EXPECT_EQ(payload, (json { { "result", { { "code", 100 }, { "reason", "success" } } } }));
        EXPECT_EQ(toggle->isOn(), step.wanted);
        EXPECT_EQ(action->times.size(), step.actions) << "wanted " << step.wanted;
        EXPECT_EQ(clock.sleeps(), step.sleeps) << "wanted " << step.wanted;
    }
}

TEST_F(BVValueCommandsTest, RangeValueWithinTheBoundsOnly)
{
    auto slider = add<UISlider>(window.get(), CGRectMake(10, 100, 200, 40));
    slider->addTarget(action.get(), "fired:"_sel, UIControlEventValueChanged);
    const json sliderQuery = json::array({ { { "class", "UISlider" } } });
    struct Case {
        json value;
        const char* reason;
        float reached;
    };
    // A null reason marks an accepted value. NaN compares false with both bounds, so testing only
    // for "below minimum or above maximum" would let it pass. The string "1e999" reads as infinity
    // and has to be refused by the range as well. The accepted values 1, 0 and 0.25 each differ
    // from the value before them, so each is a real move that fires one action.
    const Case cases[] = {
        { 1.5, "Specified value, 1.500000, is out of range. Minimum: 0.000000, Maximum: 1.000000", 0 },
        { -0.25, "Specified value, -0.250000, is out of range. Minimum: 0.000000, Maximum: 1.000000", 0 },
        { std::nan(""), "Specified value, nan, is out of range. Minimum: 0.000000, Maximum: 1.000000", 0 },
        { "1e999", "Specified value, inf, is out of range. Minimum: 0.000000, Maximum: 1.000000", 0 },
        { 1, nullptr, 1 },
        { 0, nullptr, 0 },
        { "0.25", nullptr, 0.25f },
    };
    for (const Case& c : cases) {
        size_t before = action->times.size();
        json payload = run("ios.range.setValue", { { "query", sliderQuery }, { "value", c.value } });
        if (c.reason) {
            EXPECT_EQ(codeOf(payload), 200) << c.value;
            EXPECT_EQ(reasonOf(payload), c.reason);
            EXPECT_EQ(action->times.size(), before) << "the slider is not touched";
            EXPECT_TRUE(clock.sleeps().empty());
        } else {
            EXPECT_EQ(codeOf(payload), 100) << c.value << ": " << payload.dump();
            EXPECT_EQ(action->times.size(), before + 1);
            EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.3, 0.35 }));
        }
        EXPECT_FLOAT_EQ(slider->value(), c.reached) << c.value;
    }

    // A stepper is tapped step by step up to the value.
    auto stepper = add<UIStepper>(window.get(), CGRectMake(10, 200, 94, 29));
    // Lowered to 10 so that 11 is out of range further down. From 0, the value 3 takes three taps,
    // and each is followed by a wait of 0.6, hence the three equal entries.
    stepper->setMaximumValue(10);
    const json stepperQuery = json::array({ { { "class", "UIStepper" } } });
    EXPECT_EQ(codeOf(run("ios.range.setValue", { { "query", stepperQuery }, { "value", 3 } })), 100);
    EXPECT_DOUBLE_EQ(stepper->value(), 3);
    EXPECT_EQ(clock.sleeps(), std::vector<double>(3, 0.6));
    EXPECT_EQ(reasonOf(run("ios.range.setValue", { { "query", stepperQuery }, { "value", 11 } })),
        "Specified value, 11.000000, is out of range. Minimum: 0.000000, Maximum: 10.000000");
    EXPECT_DOUBLE_EQ(stepper->value(), 3);
}

// The slider keeps its bounds in single precision; a runner's value is
// compared as the slider would keep it.
TEST_F(BVValueCommandsTest, RangeValueMeetsTheSlidersOwnBounds)
{
    auto slider = add<UISlider>(window.get(), CGRectMake(10, 100, 200, 40));
    // As a float, 0.7 is about 0.699999988, slightly below the double 0.7. Comparing the runner's
    // double with the slider's maximum directly would refuse the maximum itself, so the value has
    // to be narrowed before the check.
    slider->setMaximumValue(0.7f);
    slider->setMinimumValue(-0.3f);
    const json sliderQuery = json::array({ { { "class", "UISlider" } } });
    for (double bound : { 0.7, -0.3 }) {
        json payload = run("ios.range.setValue", { { "query", sliderQuery }, { "value", bound } });
        EXPECT_EQ(codeOf(payload), 100) << bound << ": " << payload.dump();
        EXPECT_EQ(slider->value(), static_cast<float>(bound));
    }
    // Narrowing must not blur real differences: 0.7000001 becomes a float of about 0.700000107,
    // two representable steps above the maximum, and is refused. The message prints six decimals,
    // so the refused value and the maximum look the same in it.
    EXPECT_EQ(reasonOf(run("ios.range.setValue", { { "query", sliderQuery }, { "value", 0.7000001 } })),
        "Specified value, 0.700000, is out of range. Minimum: -0.300000, Maximum: 0.700000");
    EXPECT_EQ(codeOf(run("ios.range.setValue", { { "query", sliderQuery }, { "value", 1e300 } })), 200) << "beyond the float range";
    // Still the last accepted value, the minimum from the loop, so neither refused command moved
    // the slider.
    EXPECT_EQ(slider->value(), -0.3f);
}

// More steps away than can be counted: a failure, not a success with nothing done.
TEST_F(BVValueCommandsTest, RangeValueTooManyStepsAwayFails)
{
    auto stepper = add<UIStepper>(window.get(), CGRectMake(10, 200, 94, 29));
    stepper->addTarget(action.get(), "fired:"_sel, UIControlEventValueChanged);
    // The maximum is raised so that 1e19 passes the range check and fails only on the number of
    // taps. At one per tap it would take 1e19 of them, while a signed 64-bit count ends near
    // 9.22e18.
    stepper->setMaximumValue(1e20);
    const json stepperQuery = json::array({ { { "class", "UIStepper" } } });
    json payload = run("ios.range.setValue", { { "query", stepperQuery }, { "value", 1e19 } });
    EXPECT_EQ(codeOf(payload), 200);
    EXPECT_EQ(reasonOf(payload), "Specified value, 10000000000000000000.000000, cannot be reached by tapping the stepper.");
    EXPECT_TRUE(action->times.empty());
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_EQ(stepper->value(), 0);
    // Where it already is needs no taps.
    EXPECT_EQ(codeOf(run("ios.range.setValue", { { "query", stepperQuery }, { "value", 0 } })), 100);
}

TEST_F(BVValueCommandsTest, SetTextReplacesAtOnceOrTypesThroughTheKeyboard)
{
    auto field = addField("old");
    // Without typing, the text is replaced in one go: the target hears a single change, while the
    // delegate is not asked and the field is not focused.
    json payload = run("ios.text.setText", { { "query", kFieldQuery }, { "text", "new" }, { "typeText", false } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(textOf(field->text()), "new");
    EXPECT_EQ(textTarget->texts, std::vector<std::string> { "new" }) << "announced once";
    EXPECT_TRUE(delegate->asked.empty()) << "no keys";
    EXPECT_TRUE(clock.sleeps().empty());
    EXPECT_FALSE(field->isFirstResponder());

    // Typing focuses the field with a tap, clears it, then types key by key.
    textTarget->texts.clear();
    payload = run("ios.text.setText", { { "query", kFieldQuery }, { "text", "Hi 2" }, { "typeText", true } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(textOf(field->text()), "Hi 2");
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "0,0 H", "1,0 i", "2,0  ", "3,0 2" }));
    // The first entry is the clearing, which the target hears but the delegate is not asked about,
    // so there are five texts and four questions. The waits are 0.6 for the focusing tap and then
    // 0.1 for each of the four keys; clearing adds none.
    EXPECT_EQ(textTarget->texts, (std::vector<std::string> { "", "H", "Hi", "Hi ", "Hi 2" }));
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0.1, 0.1, 0.1, 0.1 }));

    // Already focused: no tap.
    payload = run("ios.text.setText", { { "query", kFieldQuery }, { "text", "ok" }, { "typeText", true } });
    EXPECT_EQ(textOf(field->text()), "ok");
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.1, 0.1 }));
}

TEST_F(BVValueCommandsTest, TypingWithoutAKeyboardFails)
{
    // A disabled field takes the tap but not the focus, so no keyboard shows.
    auto field = addField("keep");
    field->setEnabled(false);
    json payload = run("ios.text.setText", { { "query", kFieldQuery }, { "text", "x" }, { "typeText", true } });
    EXPECT_EQ(codeOf(payload), 200);
    EXPECT_EQ(reasonOf(payload), "Keyboard could not be found.");
    EXPECT_EQ(textOf(field->text()), "keep") << "not cleared";
    // The wait of 0.6 shows that the tap was made before the keyboard was found missing. The text
    // is cleared only after that check, so a failure here leaves it whole.
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });

    payload = run("ios.typeText", { { "query", kFieldQuery }, { "strValue", "x" }, { "keyDelay", 0.1 } });
    EXPECT_EQ(codeOf(payload), 200);
    EXPECT_EQ(reasonOf(payload), "Keyboard could not be found.");
    EXPECT_EQ(textOf(field->text()), "keep");
    // Unlike ios.text.setText, this command has already made its pause of 0.3 after the tap by the
    // time it reports the missing keyboard.
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0.3 }));
    EXPECT_TRUE(delegate->asked.empty());
}

// The focusing tap leaves the keyboard with another field: typing would go
// there, so the command fails and neither field changes.
TEST_F(BVValueCommandsTest, TypingFailsWhenTheFieldDoesNotTakeTheFocus)
{
    auto other = addField("other");
    ASSERT_TRUE(other->becomeFirstResponder());
    // This field takes the tap but refuses to become first responder, so the keyboard stays up for
    // the other one. Checking only that a keyboard is showing would pass here; the command has to
    // check who holds the focus, and it answers with a different reason from the one for a missing
    // keyboard.
    auto target = add<ValueCommandLockedField>(window.get(), CGRectMake(10, 120, 200, 30));
    target->setText("keep");
    json payload = run("ios.text.setText", { { "query", json::array({ { { "class", "ValueCommandLockedField" } } }) }, { "text", "x" }, { "typeText", true } });
    EXPECT_EQ(codeOf(payload), 200) << payload.dump();
    EXPECT_EQ(reasonOf(payload), "The field did not take the focus; nothing was typed.");
    EXPECT_EQ(textOf(target->text()), "keep");
    EXPECT_EQ(textOf(other->text()), "other");
    EXPECT_TRUE(other->isFirstResponder());
}

TEST_F(BVValueCommandsTest, TypeTextAppendsCodePointsAfterTheTextWithTheDelegateAsked)
{
    // Pinned because the command is tested on both sides of iOS 8; the expectations here must not
    // depend on the version the tests happen to run with.
    bv_test::ScopedSystemVersion version({ 9, 0, 0 });
    auto field = addField("x");
    json payload = run("ios.typeText", { { "query", kFieldQuery }, { "strValue", "ab" }, { "keyDelay", 0.2 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(textTarget->texts, (std::vector<std::string> { "xa", "xab" }));
    // Characters go in at the end of the text. "x" is one unit long, so a is asked for at 1 and b,
    // after it, at 2, both replacing nothing.
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "1,0 a", "2,0 b" }));
    // The focusing tap (its two engine steps and 0.6 s) and 0.3 s, then each
    // character with its delay.
    ASSERT_EQ(delegate->times.size(), 2u);
    // A character is entered before its delay, not after it. The first comes at 0.02 + 0.6 + 0.3 =
    // 0.92 after the start and the second 0.2 later, at 1.12. The delay after the last character
    // still runs, so the sleeps add up to 1.3.
    EXPECT_NEAR(delegate->times[0], start + 0.02 + 0.9, 1e-9);
    EXPECT_NEAR(delegate->times[1], start + 0.02 + 1.1, 1e-9);
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0.3, 0.2, 0.2 }));
    EXPECT_GE(clock.now() - start, 1.3 - 1e-9);

    // Focused already: no tap, no pause. A character outside the Basic
    // Multilingual Plane is one step, two UTF-16 units long.
    delegate->asked.clear();
    textTarget->texts.clear();
    payload = run("ios.typeText", { { "query", kFieldQuery }, { "strValue", "\xC3\xA9\xF0\x9F\x98\x80z" }, { "keyDelay", 0 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    // "xab" is three units long, so the first character goes in at 3. It takes one unit, which
    // puts the second at 4; that one takes two, which puts z at 6. Counting UTF-8 bytes would give
    // 3, 5 and 9 instead.
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "3,0 \xC3\xA9", "4,0 \xF0\x9F\x98\x80", "6,0 z" }));
    EXPECT_EQ(textTarget->texts, (std::vector<std::string> { "xab\xC3\xA9", "xab\xC3\xA9\xF0\x9F\x98\x80", "xab\xC3\xA9\xF0\x9F\x98\x80z" }));
    // A delay of zero still makes a sleep call for each character, so the list holds three zeros
    // and is not empty.
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0, 0, 0 }));

    // Nothing to type still succeeds.
    payload = run("ios.typeText", { { "query", kFieldQuery }, { "strValue", "" }, { "keyDelay", 1 } });
    EXPECT_EQ(codeOf(payload), 100);
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVValueCommandsTest, TypeTextBeforeIOS8TypesThroughTheKeyboard)
{
    bv_test::ScopedSystemVersion version({ 7, 1, 0 });
    auto field = addField("x");
    // Focused beforehand, so neither the tap's 0.6 nor the pause of 0.3 shows up in the waits.
    // What remains is the command's own delay for each key, in place of the fixed 0.1 that
    // ios.text.setText uses.
    field->becomeFirstResponder();
    json payload = run("ios.typeText", { { "query", kFieldQuery }, { "strValue", "Ab" }, { "keyDelay", 0.25 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(textOf(field->text()), "xAb");
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "1,0 A", "2,0 b" }));
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.25, 0.25 }));
}

TEST_F(BVValueCommandsTest, TypeTextFromTheCommandThread)
{
    bv_test::ScopedSystemVersion version({ 9, 0, 0 });
    auto field = addField("");
    // Built by hand since run() dispatches on the main thread, so the query time-out of 0 has to
    // be given here too. The waits expected below follow the same pattern as on the main thread:
    // tap, pause, then one delay for each character.
    auto message = bv_command_test::commandMessage("ios.typeText", { { "query", kFieldQuery }, { "queryTimeout", 0 }, { "strValue", "go" }, { "keyDelay", 0.5 } });
    json payload = bv_command_test::replyFromCommandThread(automation.get(), message, nullptr, true);
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(textOf(field->text()), "go");
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "0,0 g", "1,0 o" }));
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0.3, 0.5, 0.5 }));
}

TEST_F(BVValueCommandsTest, KeyDelayIsBoundedBeforeAnythingIsTouched)
{
    auto field = addField("x");
    // Both sides of the range are covered, along with values that are not finite. NaN fails every
    // comparison, so it is refused only if the check demands that the delay lies within 0 and 10.
    // The strings read as plus and minus infinity.
    const json delays[] = { 10.5, -0.1, std::nan(""), "1e999", "-1e999" };
    for (const json& delay : delays) {
        json payload = run("ios.typeText", { { "query", kFieldQuery }, { "strValue", "a" }, { "keyDelay", delay } });
        EXPECT_EQ(codeOf(payload), 200) << delay;
        EXPECT_EQ(reasonOf(payload), "Key delay must be between 0 and 10 seconds.") << delay;
        EXPECT_TRUE(clock.sleeps().empty()) << delay;
        EXPECT_FALSE(field->isFirstResponder()) << delay;
    }
    // Refused even when the query would find nothing.
    EXPECT_EQ(reasonOf(run("ios.typeText", { { "query", json::array({ { { "class", "NoSuchField" } } }) }, { "strValue", "a" }, { "keyDelay", 11 } })),
        "Key delay must be between 0 and 10 seconds.");
    // The limit itself is accepted.
    bv_test::ScopedSystemVersion version({ 9, 0, 0 });
    EXPECT_EQ(codeOf(run("ios.typeText", { { "query", kFieldQuery }, { "strValue", "a" }, { "keyDelay", 10 } })), 100);
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0.3, 10 }));
    // One new character after "x" also proves that none of the refused commands above typed its
    // own "a".
    EXPECT_EQ(textOf(field->text()), "xa");
}

// Key views two levels below the found pad, offset at each level: the tap
// must land on the key's centre in the window.
class BVPressKeyTest : public BVValueCommandsTest {
protected:
    void SetUp() override
    {
        BVValueCommandsTest::SetUp();
        // The keys get a window of their own that records the events it is sent, so the tests can
        // read where a tap landed.
        screen = make<bv_test::BVTestRecordingWindow>(CGRectMake(0, 0, 320, 568));
        screen->makeKeyAndVisible();
        pad = make<ValueCommandKeyPad>(CGRectMake(20, 300, 280, 200));
        screen->addSubview(pad.get());
        auto row = make<UIView>(CGRectMake(10, 40, 260, 100));
        pad->addSubview(row.get());
        // The name occurs twice on purpose, here in the row and below directly in the pad, so that
        // the test can tell which of the two the search chooses.
        addKey(row.get(), "Return-Key", CGRectMake(0, 0, 60, 40));
        addKey(row.get(), "Enter-Key", CGRectMake(70, 0, 60, 40));
        addKey(row.get(), "Dismiss-Key", CGRectMake(140, 0, 60, 40));
        addKey(row.get(), "a", CGRectMake(0, 50, 40, 40));
        addKey(pad.get(), "Return-Key", CGRectMake(200, 150, 60, 40));
    }
    void TearDown() override
    {
        // The extra window gives up its key status and the fixture's window takes it back before
        // the base class tears down, so that the base finds its own window as the key window.
        pad->removeFromSuperview();
        screen->setHidden(true);
        screen->resignKeyWindow();
        window->makeKeyWindow();
        BVValueCommandsTest::TearDown();
    }
    static void addKey(UIView* parent, const char* name, CGRect frame)
    {
        auto key = make<UIKBTree>(name, "", name, UIKBDisplayTypeString);
        // The reference made here ends with the statement; from then on the parent's list of
        // subviews keeps the key view alive.
        parent->addSubview(make<UIKBKeyView>(frame, key.get()).get());
    }

    Ref<bv_test::BVTestRecordingWindow> screen;
    Ref<ValueCommandKeyPad> pad;
};

TEST_F(BVPressKeyTest, EachKeyTypeTapsItsKeysCentreInTheFoundView)
{
    const json padQuery = json::array({ { { "class", "ValueCommandKeyPad" } } });
    struct Case {
        json keyType;
        CGPoint window;
    };
    // Pad at (20, 300), row at (10, 40) in it. Of the two Return keys the
    // pad's own comes last in the walk (the pad's subviews back to front,
    // each with its subtree).
    const Case cases[] = {
        { 1, { 20 + 200 + 30, 300 + 150 + 20 } },
        { 2, { 20 + 10 + 70 + 30, 300 + 40 + 20 } },
        { 3, { 20 + 10 + 140 + 30, 300 + 40 + 20 } },
    };
    // In window coordinates the taps are expected at (250, 470), (130, 360) and (200, 360).
    // Choosing the row's Return key instead would put the first at (60, 360), and leaving out the
    // row's offset would put the second at (120, 320).
    for (const Case& c : cases) {
        screen->events.clear();
        json payload = run("ios.pressKey", { { "query", padQuery }, { "keyType", c.keyType } });
        EXPECT_EQ(codeOf(payload), 100) << c.keyType << ": " << payload.dump();
        // A tap arrives as two events. The assertion stops the test before front() is called on an
        // empty list.
        ASSERT_EQ(screen->events.size(), 2u) << c.keyType;
        CGPoint tapped = screen->events.front().touches.at(0).location;
        EXPECT_DOUBLE_EQ(tapped.x, c.window.x) << c.keyType;
        EXPECT_DOUBLE_EQ(tapped.y, c.window.y) << c.keyType;
        EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });
    }

    // No key of the name: a failure, and nothing is tapped.
    for (const json& keyType : { json(0), json(4), json(-1), json("Return-Key") }) {
        // The key types are numbers only: passing a key's name as a string fails in the same way
        // as a number without a key.
        screen->events.clear();
        json payload = run("ios.pressKey", { { "query", padQuery }, { "keyType", keyType } });
        EXPECT_EQ(codeOf(payload), 200) << keyType;
        EXPECT_EQ(reasonOf(payload), "Keyboard key could not be found.") << keyType;
        EXPECT_TRUE(screen->events.empty()) << keyType;
        EXPECT_TRUE(clock.sleeps().empty()) << keyType;
    }
}

TEST_F(BVValueCommandsTest, PressKeyOnTheOnScreenKeyboard)
{
    auto field = addField("x");
    field->becomeFirstResponder();
    ASSERT_TRUE(UIKeyboard::activeKeyboard());
    // Found as the keyboard itself, whose key views lie one level deeper.
    const json keyboardQuery = json::array({ { { "class", "UIKeyboard" } } });
    json payload = run("ios.pressKey", { { "query", keyboardQuery }, { "keyType", 1 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(delegate->asked, std::vector<std::string> { "return" });
    // The query may find the layout inside the keyboard as well as the keyboard itself. Enter ends
    // up at the same delegate question as Return, and since the delegate is asked about no change
    // of text, the field still holds "x".
    payload = run("ios.pressKey", { { "query", json::array({ { { "class", "UIKeyboardLayoutStar" } } }) }, { "keyType", 2 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(delegate->asked, (std::vector<std::string> { "return", "return" }));
    EXPECT_EQ(textOf(field->text()), "x");

    payload = run("ios.pressKey", { { "query", keyboardQuery }, { "keyType", 3 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_FALSE(field->isFirstResponder()) << "the Dismiss key ends editing";
}

TEST_F(BVValueCommandsTest, KeyNamesAndTypes)
{
    struct Case {
        long type;
        const char* name;
    };
    // Numbers outside 1 to 3 give an empty string and not null, which textOf would show as
    // "(nil)".
    const Case cases[] = { { 0, "" }, { 1, "Return-Key" }, { 2, "Enter-Key" }, { 3, "Dismiss-Key" }, { 4, "" }, { -3, "" } };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(BVKeyboardDescriptor::interactionTypeToString(c.type).get()), c.name) << c.type;
    EXPECT_EQ(BVKeyboardDescriptor::stringToInteractionType(NSString::create("Return-Key").get()), 1);
    EXPECT_EQ(BVKeyboardDescriptor::stringToInteractionType(NSString::create("Enter-Key").get()), 2);
    EXPECT_EQ(BVKeyboardDescriptor::stringToInteractionType(NSString::create("Dismiss-Key").get()), 3);
    // Names have to match exactly, including case. An unknown name, an empty one and null all give
    // 0, the value that stands for no key.
    EXPECT_EQ(BVKeyboardDescriptor::stringToInteractionType(NSString::create("return-key").get()), 0);
    EXPECT_EQ(BVKeyboardDescriptor::stringToInteractionType(NSString::create("").get()), 0);
    EXPECT_EQ(BVKeyboardDescriptor::stringToInteractionType(nullptr), 0);
}

TEST_F(BVValueCommandsTest, InvalidDateFailsBeforeThePickerIsLookedFor)
{
    const json absent = json::array({ { { "class", "NoSuchPicker" } } });
    // The first text lacks the time, and 12 and null are not strings. The last has the right
    // shape, but its month, day, hour and minute are out of range, so checking the pattern alone
    // would not be enough.
    for (const json& text : { json("2015-06-30"), json("yesterday"), json(12), json(nullptr), json("2015-13-40 25:61:00.000") }) {
        // The large time-out makes the order of checks visible: with no such picker in the window,
        // looking for it first would move the clock on before the command failed.
        json payload = run("ios.setDate", { { "query", absent }, { "date_local", text }, { "queryTimeout", 6000 } });
        EXPECT_EQ(codeOf(payload), 200) << text;
        EXPECT_EQ(reasonOf(payload), "Invalid date format.") << text;
        EXPECT_DOUBLE_EQ(clock.now(), start) << "no query time-out waited";
    }
    // A date that reads goes on to the query.
    EXPECT_EQ(reasonOf(run("ios.setDate", { { "query", absent }, { "date_local", "2015-06-30 14:05:09.123" } })),
        "Timeout Occurred: View could not be found.");
}

TEST_F(BVValueCommandsTest, MissingParametersAreNamedInOrder)
{
    const json q = kFieldQuery;
    struct Case {
        const char* command;
        json params;
        const char* missing;
    };
    // Where two parameters are missing, the row shows which one is named: ios.toggle with nothing
    // at all reports the query, and ios.text.setText with only a query reports the text before
    // typeText. The test adds no view that could be found, so the parameters have to be checked
    // before the query runs.
    const Case cases[] = {
        { "ios.toggle", json::object(), "query" },
        { "ios.toggle", { { "query", q } }, "toggleValue" },
        { "ios.text.setText", { { "query", q } }, "text" },
        { "ios.text.setText", { { "query", q }, { "text", "a" } }, "typeText" },
        { "ios.typeText", { { "query", q }, { "keyDelay", 0 } }, "strValue" },
        { "ios.typeText", { { "query", q }, { "strValue", "a" } }, "keyDelay" },
        { "ios.pressKey", { { "keyType", 1 } }, "query" },
        { "ios.pressKey", { { "query", q } }, "keyType" },
        { "ios.range.setValue", { { "query", q } }, "value" },
        { "ios.setDate", { { "query", q } }, "date_local" },
        { "ios.selectRowInComponent", { { "query", q }, { "component", 0 } }, "row" },
        { "ios.selectRowInComponent", { { "query", q }, { "row", 0 } }, "component" },
        { "ios.selectionItem.select", { { "query", q } }, "index" },
    };
    for (const Case& c : cases) {
        json payload = run(c.command, c.params);
        EXPECT_EQ(reasonOf(payload), std::string("Missing required parameter: ") + c.missing + ".") << c.command;
    }
}

TEST_F(BVValueCommandsTest, WrongControlsAreRefusedByProtocol)
{
    add<UISlider>(window.get(), CGRectMake(10, 100, 200, 40));
    auto field = addField("x");
    const json sliderQuery = json::array({ { { "class", "UISlider" } } });
    struct Case {
        const char* command;
        json params;
    };
    // Here the query does find a control, but one of the wrong kind for the command. Parameters
    // are complete and valid, so the refusal comes from the check on the found view.
    const Case cases[] = {
        { "ios.toggle", { { "query", sliderQuery }, { "toggleValue", true } } },
        { "ios.text.setText", { { "query", sliderQuery }, { "text", "a" }, { "typeText", false } } },
        { "ios.range.setValue", { { "query", kFieldQuery }, { "value", 0 } } },
        { "ios.setDate", { { "query", kFieldQuery }, { "date_local", "2015-06-30 14:05:09.123" } } },
        { "ios.selectRowInComponent", { { "query", sliderQuery }, { "row", 0 }, { "component", 0 } } },
        { "ios.selectionItem.select", { { "query", sliderQuery }, { "index", 0 } } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(reasonOf(run(c.command, c.params)), "Found view is not of the correct protocol.") << c.command;
    EXPECT_EQ(textOf(field->text()), "x");
}

TEST_F(BVValueCommandsTest, ParamsReadAndWrittenBack)
{
    struct Case {
        Class* cls;
        json params;
        json written;
    };
    // What is written is not always what was read. A typeText of true comes back as false, a text
    // or date that cannot be read is left out, and an array given for a flag counts as false. A
    // key type without a key, such as 9, is kept, and numbers given as strings come back as
    // numbers.
    const Case cases[] = {
        { BVToggleDescriptor::staticClass(), { { "toggleValue", true } }, { { "toggleValue", true } } },
        { BVToggleDescriptor::staticClass(), { { "toggleValue", json::array() } }, { { "toggleValue", false } } },
        { BVSetTextDescriptor::staticClass(), { { "text", "abc" }, { "typeText", true } }, { { "text", "abc" }, { "typeText", false } } },
        { BVSetTextDescriptor::staticClass(), { { "text", 5 }, { "typeText", false } }, { { "typeText", false } } },
        { BVTypeStringDescriptor::staticClass(), { { "strValue", "ab" }, { "keyDelay", 0.25 } }, { { "strValue", "ab" }, { "keyDelay", 0.25 } } },
        { BVTypeStringDescriptor::staticClass(), json::object(), { { "keyDelay", 0.0 } } },
        { BVKeyboardDescriptor::staticClass(), { { "keyType", 3 } }, { { "keyType", 3 } } },
        { BVKeyboardDescriptor::staticClass(), { { "keyType", 9 } }, { { "keyType", 9 } } },
        { BVSetRangeValueDescriptor::staticClass(), { { "value", 0.5 } }, { { "value", 0.5 } } },
        { BVSetRangeValueDescriptor::staticClass(), { { "value", "2" } }, { { "value", 2.0 } } },
        { BVSetDateDescriptor::staticClass(), { { "date_local", "2015-06-30 14:05:09.123" } }, { { "date_local", "2015-06-30 14:05:09.123" } } },
        { BVSetDateDescriptor::staticClass(), { { "date_local", "soon" } }, json::object() },
        { BVPickDescriptor::staticClass(), { { "row", 4 }, { "component", 1 } }, { { "row", 4 }, { "component", 1 } } },
        { BVPickDescriptor::staticClass(), json::object(), { { "row", 0 }, { "component", 0 } } },
        { BVSelectionDescriptor::staticClass(), { { "index", 2 } }, { { "index", 2 } } },
        { BVSelectionDescriptor::staticClass(), { { "index", 4294967296 } }, { { "index", 4294967296 } } },
    };
    for (const Case& c : cases) {
        json params = c.params;
        params["query"] = kFieldQuery;
        // Given on reading but absent from the expected form: the time-out is not written back.
        params["queryTimeout"] = 100;
        Ref<NSObject> command = BVJSONCoder::objectOfType(c.cls, &params);
        ASSERT_TRUE(command) << c.params.dump();
        json expected = c.written;
        expected["query"] = kFieldQuery;
        EXPECT_EQ(BVJSONCoder::jsonForObject(command.get()), expected) << c.cls->name() << " " << c.params.dump();
    }
    // Indexes keep their whole value, negative ones included.
    json params = { { "index", -4294967297 } };
    auto selection = objc_cast<BVSelectionDescriptor>(BVJSONCoder::objectOfType(BVSelectionDescriptor::staticClass(), &params));
    ASSERT_TRUE(selection && selection->index());
    // The value is -(2^32 + 1); cut down to 32 bits it would turn into -1, so this shows that the
    // index is held at full width.
    EXPECT_EQ(selection->index()->longLongValue(), -4294967297LL);
}

TEST_F(BVValueCommandsTest, RecordedFormsFromTheFactories)
{
    auto query = BVJSONQuery::jsonQueryWithJson(kFieldQuery);
    // Checks the query once for each command and then removes it, so that the callers compare only
    // the parameters of their own. A command that cannot be encoded gives a null value here and
    // fails the check on the query.
    auto encoded = [&](NSObject* command) {
        json written = BVJSONCoder::jsonForObject(command).value_or(json());
        EXPECT_EQ(written["query"], kFieldQuery);
        written.erase("query");
        return written;
    };

    auto toggle = BVToggleDescriptor::toggleDescriptorWithQuery(query.get());
    EXPECT_FALSE(toggle->on());
    // These defaults come with a command made by the factory. They do not appear in the written
    // form below, which holds just the query and the flag.
    EXPECT_DOUBLE_EQ(toggle->timeout(), 6.0);
    EXPECT_TRUE(toggle->isAutoScroll());
    EXPECT_DOUBLE_EQ(toggle->autoScrollWait(), 0.5);
    toggle->setOn(true);
    EXPECT_EQ(encoded(toggle.get()), (json { { "toggleValue", true } }));

    auto setText = BVSetTextDescriptor::setTextDescriptorWithQuery(query.get());
    EXPECT_EQ(setText->text(), nullptr);
    EXPECT_EQ(setText->setTextActionType(), 0);
    setText->setText(NSString::create("typed").get());
    setText->setSetTextActionType(1);
    // The action type was set to 1, and typeText is still written as false. The replay at the end
    // of this test relies on that.
    EXPECT_EQ(encoded(setText.get()), (json { { "text", "typed" }, { "typeText", false } }));

    auto typeString = BVTypeStringDescriptor::typeStringDescriptorWithQuery(query.get());
    EXPECT_EQ(typeString->text(), nullptr);
    EXPECT_EQ(typeString->keyDelay(), 0);

    auto key = BVKeyboardDescriptor::keyboardKeyDescriptorWithQuery(query.get());
    EXPECT_EQ(key->interactionType(), 0);
    key->setInteractionType(BVKeyboardDescriptor::stringToInteractionType(NSString::create("Dismiss-Key").get()));
    EXPECT_EQ(encoded(key.get()), (json { { "keyType", 3 } }));

    auto range = BVSetRangeValueDescriptor::setRangeValueDescriptorWithQuery(query.get());
    EXPECT_EQ(range->value(), 0);
    range->setValue(0.75);
    EXPECT_EQ(encoded(range.get()), (json { { "value", 0.75 } }));

    auto date = BVSetDateDescriptor::setDateDescriptorWithQuery(query.get());
    EXPECT_EQ(date->date(), nullptr);
    // A date that was never set leaves its key out altogether. An index that was never set,
    // further down, is written as 0 instead, so the two cases cannot be told apart by one rule.
    EXPECT_EQ(encoded(date.get()), json::object());
    // The last millisecond of a leap day: rounding the fraction up anywhere on the way to a date
    // and back would show as the first of March.
    date->setDate(bvDateFromNETString(NSString::create("2016-02-29 23:59:59.999").get()).get());
    EXPECT_EQ(encoded(date.get()), (json { { "date_local", "2016-02-29 23:59:59.999" } }));

    auto pick = BVPickDescriptor::pickDescriptorWithQuery(query.get());
    EXPECT_EQ(pick->row(), 0);
    EXPECT_EQ(pick->component(), 0);
    pick->setRow(7);
    pick->setComponent(2);
    EXPECT_EQ(encoded(pick.get()), (json { { "row", 7 }, { "component", 2 } }));

    auto selection = BVSelectionDescriptor::selectionDescriptorWithQuery(query.get());
    EXPECT_EQ(selection->index(), nullptr);
    EXPECT_EQ(encoded(selection.get()), (json { { "index", 0 } }));
    selection->setIndex(NSNumber::numberWithInteger(2).get());
    EXPECT_EQ(encoded(selection.get()), (json { { "index", 2 } }));

    // A recorded edit replays as a set, with no keys typed.
    auto field = addField("before");
    // The recorded JSON is sent back unchanged, with its own query, so this covers the whole way
    // from a command object to an edited field.
    json replay = BVJSONCoder::jsonForObject(setText.get()).value();
    EXPECT_EQ(codeOf(run("ios.text.setText", replay)), 100);
    EXPECT_EQ(textOf(field->text()), "typed");
    EXPECT_TRUE(delegate->asked.empty());
}

}

namespace {

TEST_F(BVValueCommandsTest, SelectionItemsOfSegmentsTabsAndToolbarsByIndex)
{
    auto owner = make<ValueCommandChoiceOwner>();
    auto segmented = add<UISegmentedControl>(window.get(), CGRectMake(10, 100, 300, 30));
    segmented->setSegmentTitles({ "One", "Two", "Three" });
    segmented->addTarget(owner.get(), "segmentChanged:"_sel, UIControlEventValueChanged);
    auto tabBar = add<UITabBar>(window.get(), CGRectMake(0, 470, 320, 49));
    tabBar->setItems({ make<UITabBarItem>("First", 1), make<UITabBarItem>("Second", 2), make<UITabBarItem>("Third", 3) });
    msgSend(tabBar.get(), "setDelegate:"_sel, static_cast<NSObject*>(owner.get()));
    auto toolbar = add<UIToolbar>(window.get(), CGRectMake(0, 524, 320, 44));
    // The flexible space counts as an item, so the Right button has index 2 and not 1. It also
    // makes three items, as in the other two bars, which lets one table of refused indexes serve
    // them all.
    toolbar->setItems({ make<UIBarButtonItem>("Left", UIBarButtonItemStylePlain, owner.get(), "barButtonClicked:"_sel),
        make<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace, nullptr, nullptr),
        make<UIBarButtonItem>("Right", UIBarButtonItemStylePlain, owner.get(), "barButtonClicked:"_sel) });
    // The items get their places during layout, and the commands select them by tapping at those
    // places.
    window->layoutIfNeeded();

    struct Bar {
        const char* name;
        json query;
        json index;
        const char* heard;
    };
    const Bar bars[] = {
        { "segmented control", json::array({ { { "class", "UISegmentedControl" } } }), 1, "segment 1" },
        { "tab bar", json::array({ { { "class", "UITabBar" } } }), 2, "tab Third" },
        { "toolbar", json::array({ { { "class", "UIToolbar" } } }), 2, "clicked Right" },
    };
    for (const Bar& bar : bars) {
        owner->journal.clear();
        struct Refused {
            json index;
            const char* reason;
        };
        // 2^32 and its neighbours would wrap onto items 0 to 2 if narrowed.
        const Refused refused[] = {
            { 3, "Specified index, 3, does not exist." },
            { -1, "Specified index, -1, does not exist." },
            { 4294967296, "Specified index, 4294967296, does not exist." },
            { 4294967298, "Specified index, 4294967298, does not exist." },
            { -4294967295, "Specified index, -4294967295, does not exist." },
            { 1e30, "Specified index, 9223372036854775807, does not exist." },
        };
        for (const Refused& r : refused) {
            json payload = run("ios.selectionItem.select", { { "query", bar.query }, { "index", r.index } });
            EXPECT_EQ(codeOf(payload), 200) << bar.name << " " << r.index;
            EXPECT_EQ(reasonOf(payload), r.reason) << bar.name;
            // No waits and, after the loop, an empty journal together show that a refused index is
            // not tapped at all.
            EXPECT_TRUE(clock.sleeps().empty()) << bar.name << " " << r.index;
        }
        EXPECT_TRUE(owner->journal.empty()) << bar.name;

        json payload = run("ios.selectionItem.select", { { "query", bar.query }, { "index", bar.index } });
        EXPECT_EQ(codeOf(payload), 100) << bar.name << ": " << payload.dump();
        EXPECT_EQ(owner->journal, std::vector<std::string> { bar.heard }) << bar.name;
        EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 }) << bar.name;
    }
    EXPECT_EQ(segmented->selectedSegmentIndex(), 1);
    EXPECT_EQ(codeOf(run("ios.selectionItem.select", { { "query", bars[0].query }, { "index", 0 } })), 100);
    EXPECT_EQ(segmented->selectedSegmentIndex(), 0) << "index 0 taps the first segment";
}

TEST_F(BVValueCommandsTest, PickerRowInComponent)
{
    auto owner = make<ValueCommandChoiceOwner>();
    auto picker = add<UIPickerView>(window.get(), CGRectMake(0, 300, 320, 216));
    picker->setDataSource(owner.get());
    picker->setDelegate(owner.get());
    picker->reloadAllComponents();
    window->layoutIfNeeded();
    const json query = json::array({ { { "class", "UIPickerView" } } });

    json payload = run("ios.selectRowInComponent", { { "query", query }, { "row", 3 }, { "component", 0 } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(owner->journal, std::vector<std::string> { "row 3 of 0" });
    // A successful choice waits twice. The refused cases below show the 0.5 alone or nothing, so
    // the 0.3 belongs to a selection that really takes place.
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.3, 0.5 }));

    struct Case {
        json row, component;
        std::vector<double> waits;
    };
    // Negative numbers are refused before any wait, while a row or component that is too large is
    // refused after one. Component 2 is the first past the end. The row 4294967296 would become
    // row 0 if cut down to 32 bits and would then be selected.
    const Case cases[] = {
        { 2, 1, { 0.5 } }, // past the component's two rows: refused after the picker's wait
        { 0, 2, { 0.5 } },
        { -1, 0, {} },
        { 0, -1, {} },
        { 4294967296, 0, { 0.5 } },
    };
    for (const Case& c : cases) {
        payload = run("ios.selectRowInComponent", { { "query", query }, { "row", c.row }, { "component", c.component } });
        EXPECT_EQ(codeOf(payload), 200) << c.row << ", " << c.component;
        EXPECT_EQ(reasonOf(payload), "Could not find specified row in component.");
        EXPECT_EQ(clock.sleeps(), c.waits) << c.row << ", " << c.component;
    }
    // The journal keeps its single entry from the successful choice, and both components keep
    // their rows, so a refusal leaves no partial selection behind.
    EXPECT_EQ(owner->journal.size(), 1u);
    EXPECT_EQ(picker->selectedRowInComponent(0), 3);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
}

TEST_F(BVValueCommandsTest, DatePickerTakesTheLocalDate)
{
    auto owner = make<ValueCommandChoiceOwner>();
    auto picker = add<UIDatePicker>(window.get(), CGRectMake(0, 300, 320, 216));
    picker->addTarget(owner.get(), "dateChanged:"_sel, UIControlEventValueChanged);
    // Holds the starting date so that the last check can show the picker really moved away from
    // it.
    Ref<NSDate> before(picker->date());
    const json query = json::array({ { { "class", "UIDatePicker" } } });

    json payload = run("ios.setDate", { { "query", query }, { "date_local", "2016-02-29 23:59:58.250" } });
    EXPECT_EQ(codeOf(payload), 100) << payload.dump();
    // The date is read back through the same text form. A quarter of a second has an exact binary
    // value, so the milliseconds compare without rounding.
    EXPECT_EQ(bvNETStringFromDate(picker->date()), "2016-02-29 23:59:58.250");
    EXPECT_EQ(owner->journal, std::vector<std::string> { "date 2016-02-29 23:59:58.250" });
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.5 });

    payload = run("ios.setDate", { { "query", query }, { "date_local", "29/02/2016" } });
    EXPECT_EQ(codeOf(payload), 200);
    EXPECT_EQ(reasonOf(payload), "Invalid date format.");
    EXPECT_EQ(bvNETStringFromDate(picker->date()), "2016-02-29 23:59:58.250") << "the picker keeps its date";
    EXPECT_EQ(owner->journal.size(), 1u);
    EXPECT_FALSE(picker->date()->isEqualToDate(before.get()));
}

}
