/*
 * Puts live controls in a test window and checks which wrapper each one gets, what the wrapper
 * reads, how query filters narrow it and how its setters work the control. Switches and steppers
 * are set by taps, so these tests look at the firings of a target action and at the sleeps of the
 * test clock as well as at the final value. A slider is given its value directly and the action
 * follows after a wait. Firings and sleeps pile up in shared fixture objects, so a test that
 * counts them in a loop clears both before acting. The switch tests also replace the system
 * version, which decides the key of the inner view to tap.
 */
#include "BVWrapperTestSupport.h"

#include "BVApplication.h"
#include "BVQueryFilter.h"
#include "BVQueryStart.h"
#include "NSException.h"
#include "UIButton.h"
#include "UIDevice.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UIScrollView.h"
#include "UISlider.h"
#include "UIStepper.h"
#include "UISwitch.h"
#include "UITableViewCellDeleteConfirmationButton.h"
#include "UITableViewCellDeleteConfirmationControl.h"
#include "UITableViewCellEditControl.h"

#include <gtest/gtest.h>

using bv_wrapper_test::WrapperTestActionTarget;

// A control of the app's own, with no wrapper family of its own.
class ControlWrapperTestCustomControl : public UIControl {
    OBJC_CLASS(ControlWrapperTestCustomControl, UIControl)
public:
    using UIControl::UIControl;
};
OBJC_IMPLEMENT_CLASS(ControlWrapperTestCustomControl)

// A switch that notes the private keys it is asked for, and can lack them.
class ControlWrapperTestSwitch : public UISwitch {
    OBJC_CLASS(ControlWrapperTestSwitch, UISwitch)
public:
    using UISwitch::UISwitch;
    // Only keys with a leading underscore are noted, so ordinary key reads do not disturb the
    // lists the tests compare. The key is noted before the raise, which leaves a failed lookup
    // visible as well.
    Ref<NSObject> valueForKey(std::string_view key) override
    {
        if (key.starts_with("_")) {
            keysAsked.emplace_back(key);
            if (lacksPrivateKeys)
                NSException::raise("NSUnknownKeyException", "no such key");
        }
        return UISwitch::valueForKey(key);
    }
    std::vector<std::string> keysAsked;
    bool lacksPrivateKeys { false };
};
OBJC_IMPLEMENT_CLASS(ControlWrapperTestSwitch)

namespace {

class BVControlWrappersTest : public bv_wrapper_test::BVWrapperTestBase {
protected:
    // Shared by the controls of a test. Its times list gains one entry for each firing, holding
    // the clock's time at that moment, so it tells both how often and when.
    Ref<WrapperTestActionTarget> action = make<WrapperTestActionTarget>();
};

TEST_F(BVControlWrappersTest, EachControlGetsItsFamilyByTheRegistrationOrder)
{
    struct Case {
        Ref<UIView> view;
        const char* wrapperClass;
        const char* description;
    };
    // Kept in a variable because its inner button is a case of its own below and must stay alive
    // with it.
    auto outerDelete = make<UITableViewCellDeleteConfirmationControl>(CGRectMake(0, 0, 80, 44));
    // The most specific family has to win: a button is also a control and a view, yet gets the
    // button wrapper. A class without a family falls back to the nearest one above it, so the
    // custom control becomes BVControl and is described as UIControl, not by its own name. A
    // scroll view has its own wrapper but is described as a plain view. The inner delete button
    // shares the family of the control around it.
    const Case cases[] = {
        { UIButton::buttonWithType(UIButtonTypeSystem), "BVButton", "UIButton" },
        { make<UISwitch>(CGRectZero), "BVSwitch", "UISwitch" },
        { make<UISlider>(CGRectZero), "BVSlider", "UISlider" },
        { make<UIStepper>(CGRectZero), "BVStepper", "UIStepper" },
        { make<UIPageControl>(CGRectZero), "BVPageControl", "UIPageControl" },
        { make<UILabel>(CGRectZero), "BVLabel", "UILabel" },
        { make<UIScrollView>(CGRectZero), "BVScrollView", "UIView" },
        { make<ControlWrapperTestCustomControl>(CGRectZero), "BVControl", "UIControl" },
        { make<UITableViewCellEditControl>(CGRectZero), "BVTableViewCellEditControl", "UITableViewCellEditControl" },
        { outerDelete, "BVTableViewCellDeleteConfirmationControl", "UITableViewCellDeleteConfirmationControl" },
        { Ref<UIView>(outerDelete->button()), "BVTableViewCellDeleteConfirmationControl", "UITableViewCellDeleteConfirmationControl" },
        { make<UIView>(CGRectZero), "BVView", "UIView" },
    };
    for (const Case& c : cases) {
        Ref<BVView> wrapper = bv_wrapper_test::wrap(c.view.get());
        ASSERT_TRUE(wrapper) << c.wrapperClass;
        EXPECT_EQ(wrapper->isa()->name(), c.wrapperClass);
        EXPECT_EQ(wrapper->friendlyDescription(), c.description) << c.wrapperClass;
    }
}

TEST_F(BVControlWrappersTest, TypedCastsAnswerOnlyForTheirOwnFamily)
{
    auto button = bv_wrapper_test::wrap(UIButton::buttonWithType(UIButtonTypeSystem).get());
    // A cast gives back the same wrapper object or null; it does not make a new wrapper.
    EXPECT_EQ(button->asButton(), button.get());
    EXPECT_EQ(button->asControl(), button.get()) << "a button is a control";
    EXPECT_EQ(button->asSwitch(), nullptr);
    EXPECT_EQ(button->asLabel(), nullptr);
    EXPECT_EQ(button->asStepper(), nullptr);
    auto label = bv_wrapper_test::wrap(make<UILabel>(CGRectZero).get());
    EXPECT_EQ(label->asLabel(), label.get());
    // UILabel descends from UIView and not from UIControl, so the control cast has to fail here.
    EXPECT_EQ(label->asControl(), nullptr);
    EXPECT_EQ(label->asScrollView(), nullptr);
    auto stepper = bv_wrapper_test::wrap(make<UIStepper>(CGRectZero).get());
    EXPECT_EQ(stepper->asStepper(), stepper.get());
    EXPECT_EQ(stepper->asSlider(), nullptr);
    auto scroll = bv_wrapper_test::wrap(make<UIScrollView>(CGRectZero).get());
    EXPECT_EQ(scroll->asScrollView(), scroll.get());
    EXPECT_EQ(scroll->asPageControl(), nullptr);
    EXPECT_EQ(scroll->asTableViewCellEditControl(), nullptr);
    EXPECT_EQ(scroll->asTableViewCellDeleteConfirmationControl(), nullptr);
}

TEST_F(BVControlWrappersTest, GettersReadTheLiveControls)
{
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    button->setTitle("Go", UIControlStateNormal);
    button->setTitle("Busy", UIControlStateDisabled);
    button->setTitleColor(UIColor::redColor().get(), UIControlStateNormal);
    // The order is top, left, bottom, right. Four different numbers make a swapped edge show: left
    // must read 2 and bottom 3.
    button->setContentEdgeInsets(UIEdgeInsets { 1, 2, 3, 4 });
    // A button comes from a factory method, so it is put in the window and in the added list by
    // hand, where the other controls go through add.
    window->addSubview(button.get());
    added.push_back(button);
    auto b = bv_wrapper_test::wrap<BVButton>(button.get());
    EXPECT_EQ(objc_cast<NSString>(b->currentTitle())->UTF8String(), "Go");
    EXPECT_EQ(b->titleForState(UIControlStateDisabled)->UTF8String(), "Busy");
    EXPECT_TRUE(b->titleColorForState(UIControlStateNormal)->isEqual(UIColor::redColor().get()));
    EXPECT_EQ(b->buttonType(), UIButtonTypeSystem);
    EXPECT_EQ(b->contentEdgeInsets().left, 2);
    EXPECT_EQ(b->contentEdgeInsets().bottom, 3);
    // The title label comes back as a query on the button's own label view, already wrapped in the
    // label family.
    Ref<BVQuery> title = b->titleLabel();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->view().get(), button->titleLabel());
    EXPECT_EQ(title->isa()->name(), "BVLabel");

    auto label = add<UILabel>(window.get(), CGRectMake(10, 60, 100, 40));
    label->setText("Hello");
    label->setNumberOfLines(3);
    label->setBaselineAdjustment(static_cast<UIBaselineAdjustment>(2));
    // 9.5 has an exact float form, so widening it to double for the comparison below changes
    // nothing. The same holds for the slider's 2.5.
    label->setMinimumFontSize(9.5f);
    label->setShadowOffset(CGSizeMake(1, -2));
    auto l = bv_wrapper_test::wrap<BVLabel>(label.get());
    EXPECT_EQ(objc_cast<NSString>(l->text())->UTF8String(), "Hello");
    EXPECT_EQ(l->numberOfLines(), 3);
    EXPECT_EQ(l->baselineAdjustment(), 2);
    EXPECT_DOUBLE_EQ(l->minimumFontSize(), 9.5);
    EXPECT_TRUE(CGSizeEqualToSize(l->shadowOffset(), CGSizeMake(1, -2)));
    EXPECT_TRUE(l->enabled());
    EXPECT_FALSE(l->highlighted());

    auto pages = add<UIPageControl>(window.get(), CGRectMake(10, 110, 200, 40));
    pages->setNumberOfPages(5);
    pages->setCurrentPage(3);
    auto p = bv_wrapper_test::wrap<BVPageControl>(pages.get());
    EXPECT_EQ(p->numberOfPages(), 5);
    EXPECT_EQ(p->currentPage(), 3);
    EXPECT_FALSE(p->hidesForSinglePage());

    auto slider = add<UISlider>(window.get(), CGRectMake(10, 160, 200, 40));
    // The maximum goes first because a slider clamps its value to its range, which starts as 0 to
    // 1. Set earlier, 2.5 would have become 1.
    slider->setMaximumValue(10);
    slider->setValue(2.5f);
    auto s = bv_wrapper_test::wrap<BVSlider>(slider.get());
    EXPECT_DOUBLE_EQ(s->value(), 2.5);
    EXPECT_DOUBLE_EQ(s->maximumValue(), 10);
    EXPECT_DOUBLE_EQ(s->minimumValue(), 0);

    auto stepper = add<UIStepper>(window.get(), CGRectMake(10, 210, 94, 29));
    stepper->setStepValue(0.5);
    auto st = bv_wrapper_test::wrap<BVStepper>(stepper.get());
    EXPECT_DOUBLE_EQ(st->stepValue(), 0.5);
    // Nothing has set a maximum, so this is the stepper's default.
    EXPECT_DOUBLE_EQ(st->maximumValue(), 100);

    auto toggle = add<UISwitch>(window.get(), CGRectMake(10, 250, 51, 31));
    toggle->setOn(true);
    EXPECT_TRUE(bv_wrapper_test::wrap<BVSwitch>(toggle.get())->on());

    auto scroll = add<UIScrollView>(window.get(), CGRectMake(150, 250, 100, 100));
    auto sc = bv_wrapper_test::wrap<BVScrollView>(scroll.get());
    EXPECT_TRUE(sc->scrollEnabled());
    // Changed after the wrapper was made, to show that the getter asks the control each time and
    // holds no snapshot.
    scroll->setScrollEnabled(false);
    EXPECT_FALSE(sc->scrollEnabled());
    // At y 500 in a scroll view 100 points high, this view lies well outside the visible part, so
    // the refusal is not because it is already in sight.
    auto inner = add<UIScrollView>(scroll.get(), CGRectMake(0, 500, 50, 50));
    EXPECT_FALSE(bv_wrapper_test::wrap(inner.get())->bvScrollIntoView()) << "a scroll view is never scrolled into view";
    // No sleep since the start of the test: neither the getters nor the refused scroll waits.
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVControlWrappersTest, QueryFiltersNarrowTheFoundControlByValue)
{
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(CGRectMake(10, 10, 100, 40));
    button->setTitle("Go", UIControlStateNormal);
    window->addSubview(button.get());
    added.push_back(button);
    auto toggle = add<UISwitch>(window.get(), CGRectMake(10, 60, 51, 31));
    auto pages = add<UIPageControl>(window.get(), CGRectMake(10, 100, 200, 40));
    pages->setNumberOfPages(4);
    pages->setCurrentPage(1);
    auto label = add<UILabel>(window.get(), CGRectMake(10, 150, 100, 40));
    label->setText("Hello");
    auto slider = add<UISlider>(window.get(), CGRectMake(10, 200, 200, 40));
    slider->setValue(0.5f);
    auto scroll = add<UIScrollView>(window.get(), CGRectMake(10, 250, 100, 100));

    // Each check below begins with a fresh find, so no filter works on a wrapper that an earlier
    // filter has already narrowed.
    auto found = [](Class* cls) { return BVApplication::application()->find()->viewOfType(cls); };
    // Gives the view that is left after the filter, or null when nothing matches. A match can then
    // be checked against the very control that was set up.
    auto matches = [](const Ref<BVQueryFilter>& filter, Ref<NSObject> value) {
        Ref<BVQuery> narrowed = filter->isEqualTo(value.get());
        return narrowed ? narrowed->view().get() : nullptr;
    };
    auto number = [](auto v) { return Ref<NSObject>(NSNumber::numberWith(v)); };

    auto b = objc_cast<BVButton>(found(UIButton::staticClass()));
    ASSERT_TRUE(b);
    EXPECT_EQ(matches(b->qCurrentTitle(), NSString::create("Go")), button.get());
    b = objc_cast<BVButton>(found(UIButton::staticClass()));
    // A value that differs leaves no view and is not an error.
    EXPECT_EQ(matches(b->qCurrentTitle(), NSString::create("Stop")), nullptr);
    b = objc_cast<BVButton>(found(UIButton::staticClass()));
    EXPECT_EQ(matches(b->qIsEnabled(), number(true)), button.get());
    b = objc_cast<BVButton>(found(UIButton::staticClass()));
    EXPECT_EQ(matches(b->qIsSelected(), number(true)), nullptr);
    b = objc_cast<BVButton>(found(UIButton::staticClass()));
    EXPECT_EQ(matches(b->qIsHighlighted(), number(false)), button.get());

    auto s = objc_cast<BVSwitch>(found(UISwitch::staticClass()));
    ASSERT_TRUE(s);
    EXPECT_EQ(matches(s->qOn(), number(false)), toggle.get());
    auto p = objc_cast<BVPageControl>(found(UIPageControl::staticClass()));
    ASSERT_TRUE(p);
    EXPECT_EQ(matches(p->qCurrentPage(), number(1L)), pages.get());
    p = objc_cast<BVPageControl>(found(UIPageControl::staticClass()));
    // The control has four pages, so asking for five must leave nothing.
    EXPECT_EQ(matches(p->qNumberOfPages(), number(5L)), nullptr);
    auto l = objc_cast<BVLabel>(found(UILabel::staticClass()));
    ASSERT_TRUE(l);
    EXPECT_EQ(matches(l->qText(), NSString::create("Hello")), label.get());
    auto sl = objc_cast<BVSlider>(found(UISlider::staticClass()));
    ASSERT_TRUE(sl);
    EXPECT_EQ(matches(sl->qValue(), number(0.5f)), slider.get());
    auto sc = objc_cast<BVScrollView>(found(UIScrollView::staticClass()));
    ASSERT_TRUE(sc);
    EXPECT_EQ(matches(sc->qScrollEnabled(), number(true)), scroll.get());
}

TEST_F(BVControlWrappersTest, SwitchTapsTheInnerViewTheSystemVersionNames)
{
    struct Case {
        NSOperatingSystemVersion version;
        const char* key;
    };
    // The key changes at version 10.0: 9.3 is still on the old one, and 10.3 shows that a later
    // minor version keeps the new one.
    const Case cases[] = { { { 9, 3, 0 }, "_control" }, { { 10, 0, 0 }, "_visualElement" }, { { 10, 3, 0 }, "_visualElement" } };
    for (const Case& c : cases) {
        // Has to be in place before the switch is made, because the switch builds its inner view
        // for the version it finds then. The next test takes the two moments apart.
        bv_test::ScopedSystemVersion version(c.version);
        auto toggle = add<ControlWrapperTestSwitch>(window.get(), CGRectMake(100, 100, 51, 31));
        toggle->addTarget(action.get(), "fired:"_sel, UIControlEventValueChanged);
        // The target is shared by all rounds, so the firings of the round before must go.
        action->times.clear();
        auto wrapper = bv_wrapper_test::wrap<BVSwitch>(toggle.get());
        clock.clearSleeps();

        // One change takes one key lookup, one tap that fires the action once, and one wait of 0.6
        // seconds.
        wrapper->setOn(true);
        EXPECT_TRUE(toggle->isOn()) << c.key;
        EXPECT_EQ(toggle->keysAsked, std::vector<std::string> { c.key });
        EXPECT_EQ(action->times.size(), 1u) << c.key;
        EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 }) << c.key;

        // Asking for the state it already has must do nothing, since a tap would turn the switch
        // off.
        wrapper->setOn(true);
        EXPECT_TRUE(toggle->isOn());
        EXPECT_EQ(toggle->keysAsked.size(), 1u) << "already on: no tap";
        EXPECT_EQ(clock.sleeps().size(), 1u);

        wrapper->setOn(false);
        EXPECT_FALSE(toggle->isOn()) << c.key;
        // The list was not cleared since the first tap, so two means exactly one more firing.
        EXPECT_EQ(action->times.size(), 2u);
        // Every round uses the same frame, so the old switch is taken away before the next one is
        // placed there.
        toggle->removeFromSuperview();
    }
}

TEST_F(BVControlWrappersTest, SwitchWithoutItsInnerViewTakesTheInheritedTap)
{
    // Made on one system, read as another: the key names no inner view.
    Ref<ControlWrapperTestSwitch> toggle;
    {
        // This version lasts only for the inner block, long enough to build the switch; the one
        // below then governs the lookup.
        bv_test::ScopedSystemVersion version({ 10, 0, 0 });
        toggle = add<ControlWrapperTestSwitch>(window.get(), CGRectMake(100, 100, 51, 31));
    }
    bv_test::ScopedSystemVersion version({ 9, 3, 0 });
    auto wrapper = bv_wrapper_test::wrap<BVSwitch>(toggle.get());
    wrapper->setOn(true);
    EXPECT_TRUE(toggle->isOn());
    // The lookup was tried once and found nothing, and the switch still changed, so the tap fell
    // back to the switch itself.
    EXPECT_EQ(toggle->keysAsked, std::vector<std::string> { "_control" });

    // A switch that lacks the key altogether is tapped on itself, no raise.
    toggle->lacksPrivateKeys = true;
    clock.clearSleeps();
    // The exception starts in valueForKey, below the wrapper's setter, and has to be caught before
    // it leaves that call. The tap and its 0.6 second wait still follow.
    EXPECT_NO_THROW(wrapper->setOn(false));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });
}

TEST_F(BVControlWrappersTest, SliderSetsTheValueThenTellsTheAppAfterItSettles)
{
    auto slider = add<UISlider>(window.get(), CGRectMake(10, 100, 200, 40));
    slider->addTarget(action.get(), "fired:"_sel, UIControlEventValueChanged);
    auto wrapper = bv_wrapper_test::wrap<BVSlider>(slider.get());
    // Read just before the call, as the times below are measured from here and not from zero.
    double start = clock.now();
    wrapper->setValue(0.5);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The action fires after the first wait of 0.3 and before the second of 0.35, so the clock
    // ends at start + 0.65. An action sent at once would carry start itself.
    EXPECT_EQ(action->times, std::vector<double> { start + 0.3 });
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.3, 0.35 }));
    EXPECT_DOUBLE_EQ(clock.now(), start + 0.65);
}

TEST_F(BVControlWrappersTest, StepperTapsOnceForEachStepOnTheHalfTowardsTheTarget)
{
    // The sum is 0.30000000000000004, and divided by 0.1 it gives slightly more than 3. Plain
    // rounding up would make that four taps, so the count must allow for floating point error.
    EXPECT_EQ(BVStepper::tapCount(0, 0.1 + 0.1 + 0.1, 0.1), 3);
    EXPECT_EQ(BVStepper::tapCount(0, 1.5, 0.1), 15);
    // With no distance to cover the answer is zero even for a step of zero, so this case must be
    // settled before any division.
    EXPECT_EQ(BVStepper::tapCount(2, 2, 0), 0);
    // Taps that cannot be counted are none, not zero.
    EXPECT_EQ(BVStepper::tapCount(0, 1, 0), std::nullopt);
    EXPECT_EQ(BVStepper::tapCount(0, std::numeric_limits<double>::infinity(), 1), std::nullopt);
    EXPECT_EQ(BVStepper::tapCount(0, std::nan(""), 1), std::nullopt);
    // Here and in the next line the distance is finite but the count is too large: 1e19 is beyond
    // the largest signed 64-bit integer, about 9.2e18. The range must be checked before the
    // conversion to an integer.
    EXPECT_EQ(BVStepper::tapCount(-1e300, 1e300, 1), std::nullopt);
    EXPECT_EQ(BVStepper::tapCount(0, 1e19, 1), std::nullopt);

    struct Case {
        double start;
        double step;
        double target;
        long taps;
        // Where the stepper ends, which can lie past the target when the target is not a whole
        // number of steps away.
        double reached;
    };
    // A partial step is rounded up: from 3 to 4.5 is 1.5 steps, so two taps end at 5, and from 0
    // to 3 with a step of 10 one tap ends at 10. Going down works the same way, from 3 to 1 in two
    // taps. In the last case the gap is a rounding error far smaller than a step, so there is no
    // tap.
    const Case cases[] = {
        { 3, 1, 5, 2, 5 },
        { 3, 1, 4.5, 2, 5 },
        { 3, 1, 3.2, 1, 4 },
        { 3, 1, 1, 2, 1 },
        { 3, 1, 3, 0, 3 },
        { 0, 10, 3, 1, 10 },
        // A value the stepper itself produced, as a recording holds it.
        { 0, 0.1, 0.30000000000000004, 3, 0.30000000000000004 },
        { 0.30000000000000004, 0.1, 0.3, 0, 0.30000000000000004 },
    };
    for (const Case& c : cases) {
        // The default range of 0 to 100 holds every value used here, so no tap is lost at a limit.
        auto stepper = add<UIStepper>(window.get(), CGRectMake(100, 100, 94, 29));
        stepper->setStepValue(c.step);
        stepper->setValue(c.start);
        stepper->addTarget(action.get(), "fired:"_sel, UIControlEventValueChanged);
        action->times.clear();
        clock.clearSleeps();
        bv_wrapper_test::wrap<BVStepper>(stepper.get())->setValue(c.target);
        EXPECT_EQ(action->times.size(), static_cast<size_t>(c.taps)) << c.start << " -> " << c.target;
        // One wait of 0.6 seconds for each tap, and none when no tap is needed.
        EXPECT_EQ(clock.sleeps(), std::vector<double>(static_cast<size_t>(c.taps), 0.6)) << c.start << " -> " << c.target;
        // Compared exactly, because the value must come from the stepper's own additions. Writing
        // the target straight into the control would leave 4.5 where 5 is expected.
        EXPECT_EQ(stepper->value(), c.reached) << c.start << " -> " << c.target;
        stepper->removeFromSuperview();
    }
}

TEST_F(BVControlWrappersTest, DeleteConfirmationIsTappedOnItsInnerButton)
{
    auto outer = add<UITableViewCellDeleteConfirmationControl>(window.get(), CGRectMake(200, 100, 80, 44));
    outer->layoutIfNeeded();
    UITableViewCellDeleteConfirmationButton* inner = outer->button();
    ASSERT_TRUE(inner);
    // The action sits on the inner button, so a firing proves that a tap on the outer control was
    // passed on to it.
    inner->addTarget(action.get(), "fired:"_sel, UIControlEventTouchUpInside);

    bv_wrapper_test::wrap(outer.get())->tap();
    EXPECT_EQ(action->times.size(), 1u);
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });

    // The inner control itself: the inherited tap, then the block's wait.
    clock.clearSleeps();
    bv_wrapper_test::wrap(inner)->tap();
    EXPECT_EQ(action->times.size(), 2u);
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0.6 }));

    // Without its inner button the band gets no tap, only the wait.
    Ref<UIView> keep(inner);
    // The reference taken just above keeps the button alive, as its removal may drop the last
    // other one.
    inner->removeFromSuperview();
    clock.clearSleeps();
    bv_wrapper_test::wrap(outer.get())->tap();
    // Still two, the total of the taps before: no third firing took place.
    EXPECT_EQ(action->times.size(), 2u);
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });
    EXPECT_EQ(bv_wrapper_test::wrap<BVTableViewCellDeleteConfirmationControl>(outer.get())->currentDevice(), UIDevice::currentDevice());
}

}
