/*
 * Drives the wrappers of segmented controls, tab bars, toolbars, navigation bars, pickers and date
 * pickers on real views. A test lays out a view, wraps it, selects or taps through the wrapper,
 * then checks both the view and what the target or delegate heard. Taps leave a 0.6 second sleep
 * on the test clock, so an empty sleep list means nothing was tapped. Pickers and date pickers are
 * set by calls with waits of their own. The last fixture reaches the same wrappers through JSON
 * commands.
 */
#include "BVWrapperTestSupport.h"

#include "BVCommandTestSupport.h"
#include "BVApplication.h"
#include "BVAutomation.h"
#include "BVBarButtonItem.h"
#include "BVGetValueDescriptor.h"
#include "BVQueryFilter.h"
#include "BVQueryStart.h"
#include "BVSegment.h"
#include "BVTabBarItem.h"
#include "BVTapDescriptor.h"
#include "MessageSend.h"
#include "NSDate.h"
#include "NSTimeZone.h"
#include "UIBarButtonItem.h"
#include "UIDatePicker.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UIPickerView.h"
#include "UISegment.h"
#include "UISegmentedControl.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UIToolbar.h"

#include <gtest/gtest.h>

using bv_wrapper_test::WrapperTestActionTarget;
using nlohmann::json;

// What the bars tell their owner, in order.
class SelectionWrapperTestOwner : public NSObject {
    OBJC_CLASS(SelectionWrapperTestOwner, NSObject)
public:
    // The title goes into the journal, so a test can tell which item fired and in what order. The
    // sender must be a bar button item, as the cast result is used unchecked.
    void clicked(NSObject* item) { journal.push_back("clicked " + objc_cast<UIBarButtonItem>(item)->title()); }
    void didSelect(NSObject*, NSObject* item) { journal.push_back("tab " + objc_cast<UITabBarItem>(item)->title()); }
    std::vector<std::string> journal;
    static void describe(objc::ClassBuilder<SelectionWrapperTestOwner>& b)
    {
        // The bars reach these methods by selector, so the strings must match the selectors
        // exactly; a typo would leave the journal empty without a build error.
        b.method<&SelectionWrapperTestOwner::clicked>("barButtonClicked:");
        b.method<&SelectionWrapperTestOwner::didSelect>("tabBar:didSelectItem:");
    }
};
OBJC_IMPLEMENT_CLASS(SelectionWrapperTestOwner)

// Counts of two components of three rows, from an object that does not
// say it is a picker data source.
class PickerWrapperTestUndeclaredSource : public NSObject {
    OBJC_CLASS(PickerWrapperTestUndeclaredSource, NSObject)
public:
    NSInteger components(NSObject*) { return 2; }
    NSInteger rows(NSObject*, NSInteger) { return 3; }
    static void describe(objc::ClassBuilder<PickerWrapperTestUndeclaredSource>& b)
    {
        b.method<&PickerWrapperTestUndeclaredSource::components>("numberOfComponentsInPickerView:");
        b.method<&PickerWrapperTestUndeclaredSource::rows>("pickerView:numberOfRowsInComponent:");
    }
};
OBJC_IMPLEMENT_CLASS(PickerWrapperTestUndeclaredSource)

// The same counts from a declared data source.
class PickerWrapperTestSource : public PickerWrapperTestUndeclaredSource {
    OBJC_CLASS(PickerWrapperTestSource, PickerWrapperTestUndeclaredSource)
public:
    // Just the protocol is added here; both counting methods are inherited. Declared and
    // undeclared sources thus differ in nothing else, and a refusal can only come from the missing
    // declaration.
    static void describe(objc::ClassBuilder<PickerWrapperTestSource>& b) { b.adoptsProtocol("UIPickerViewDataSource"); }
};
OBJC_IMPLEMENT_CLASS(PickerWrapperTestSource)

// A picker delegate that is not a data source: it titles rows and hears of
// selections, with the clock time of each.
class PickerWrapperTestDelegate : public NSObject {
    OBJC_CLASS(PickerWrapperTestDelegate, NSObject)
public:
    // Component first, then row: row 2 of component 1 is titled 1.2.
    Ref<NSString> title(NSObject*, NSInteger row, NSInteger component) { return NSString::create(std::to_string(component) + "." + std::to_string(row)); }
    void didSelect(NSObject* picker, NSInteger row, NSInteger component)
    {
        selections.push_back({ row, component });
        // Reads the picker back during the call, which shows whether the wheel had already moved
        // when the delegate was told.
        shownAtCall = objc_cast<UIPickerView>(picker)->selectedRowInComponent(component);
        times.push_back(Clock::current().now());
    }
    std::vector<std::pair<NSInteger, NSInteger>> selections;
    std::vector<double> times;
    // No row has index -1, so a call that never came differs from one that saw row 0.
    NSInteger shownAtCall { -1 };
    static void describe(objc::ClassBuilder<PickerWrapperTestDelegate>& b)
    {
        b.adoptsProtocol("UIPickerViewDelegate");
        b.method<&PickerWrapperTestDelegate::title>("pickerView:titleForRow:forComponent:");
        b.method<&PickerWrapperTestDelegate::didSelect>("pickerView:didSelectRow:inComponent:");
    }
};
OBJC_IMPLEMENT_CLASS(PickerWrapperTestDelegate)

// Notes the date a value-changed action sees.
class DateWrapperTestTarget : public NSObject {
    OBJC_CLASS(DateWrapperTestTarget, NSObject)
public:
    // Keeps a reference to the date as it was during the action, so a later change of the picker
    // does not alter what was seen.
    void changed(NSObject* sender) { seen.push_back(Ref<NSDate>(objc_cast<UIDatePicker>(sender)->date())); }
    std::vector<Ref<NSDate>> seen;
    static void describe(objc::ClassBuilder<DateWrapperTestTarget>& b) { b.method<&DateWrapperTestTarget::changed>("changed:"); }
};
OBJC_IMPLEMENT_CLASS(DateWrapperTestTarget)

namespace {

// The test framework builds a new fixture for each test, so the journal and the action's times
// start empty. The fixture holds both objects because UIKit does not retain targets and delegates.
class BVSelectionWrappersTest : public bv_wrapper_test::BVWrapperTestBase {
protected:
    Ref<SelectionWrapperTestOwner> owner = make<SelectionWrapperTestOwner>();
    Ref<WrapperTestActionTarget> action = make<WrapperTestActionTarget>();
};

// The index must lie within the array, so callers check the count first.
template<typename Item>
Item* itemAt(const Ref<NSArray>& items, NSUInteger index)
{
    return objc_cast<Item>(items->objectAtIndex(index));
}

TEST_F(BVSelectionWrappersTest, EachBarAndPickerGetsItsFamily)
{
    // The cases own their views, which are wrapped again after the loop. None has a size or a
    // window: the class alone picks the family.
    struct Case {
        Ref<UIView> view;
        const char* wrapperClass;
        const char* description;
    };
    const Case cases[] = {
        { make<UISegmentedControl>(CGRectZero), "BVSegmentedControl", "UISegmentedControl" },
        { make<UITabBar>(CGRectZero), "BVTabBar", "UITabBar" },
        { make<UIToolbar>(CGRectZero), "BVToolbar", "UIToolbar" },
        { make<UINavigationBar>(CGRectZero), "BVNavigationBar", "UINavigationBar" },
        { make<UIPickerView>(CGRectZero), "BVPickerView", "UIPickerView" },
        { make<UIDatePicker>(CGRectZero), "BVDatePicker", "UIDatePicker" },
    };
    for (const Case& c : cases) {
        Ref<BVView> wrapper = bv_wrapper_test::wrap(c.view.get());
        ASSERT_TRUE(wrapper) << c.wrapperClass;
        // Compares the exact class name, so falling back to a more general wrapper class would
        // fail.
        EXPECT_EQ(wrapper->isa()->name(), c.wrapperClass);
        EXPECT_EQ(wrapper->friendlyDescription(), c.description);
    }

    auto segmented = bv_wrapper_test::wrap(cases[0].view.get());
    // Each of these accessors answers the wrapper itself if it belongs to the family and null
    // otherwise, so callers can use it as a type test and a cast in one.
    EXPECT_EQ(segmented->asSegmentedControl(), segmented.get());
    EXPECT_EQ(segmented->asControl(), segmented.get()) << "a segmented control is a control";
    EXPECT_EQ(segmented->asTabBar(), nullptr);
    auto tabs = bv_wrapper_test::wrap(cases[1].view.get());
    EXPECT_EQ(tabs->asTabBar(), tabs.get());
    EXPECT_EQ(tabs->asToolbar(), nullptr);
    auto toolbar = bv_wrapper_test::wrap(cases[2].view.get());
    EXPECT_EQ(toolbar->asToolbar(), toolbar.get());
    EXPECT_EQ(toolbar->asNavigationBar(), nullptr);
    auto navigation = bv_wrapper_test::wrap(cases[3].view.get());
    EXPECT_EQ(navigation->asNavigationBar(), navigation.get());
    EXPECT_EQ(navigation->asSegmentedControl(), nullptr);
    auto picker = bv_wrapper_test::wrap(cases[4].view.get());
    EXPECT_EQ(picker->asPickerView(), picker.get());
    EXPECT_EQ(picker->asDatePicker(), nullptr);
    auto datePicker = bv_wrapper_test::wrap(cases[5].view.get());
    EXPECT_EQ(datePicker->asDatePicker(), datePicker.get());
    EXPECT_EQ(datePicker->asControl(), nullptr) << "the date picker's family is not a control's";
    EXPECT_EQ(datePicker->asPickerView(), nullptr);
}

TEST_F(BVSelectionWrappersTest, SegmentsAreTappedWhereTheyAre)
{
    auto control = add<UISegmentedControl>(window.get(), CGRectMake(10, 100, 300, 30));
    control->setSegmentTitles({ "One", "Two", "Three" });
    control->addTarget(action.get(), "fired:"_sel, UIControlEventValueChanged);
    // Layout gives the segments their frames, and the taps below aim at the segments' places.
    // Skipping it would leave nothing meaningful to aim at.
    control->layoutIfNeeded();
    auto wrapper = bv_wrapper_test::wrap<BVSegmentedControl>(control.get());
    EXPECT_EQ(wrapper->numberOfSegments(), 3u);
    // No segment is selected at first, which reads as -1.
    EXPECT_EQ(wrapper->selectedSegmentIndex(), -1);
    EXPECT_FALSE(wrapper->momentary());

    Ref<NSArray> items = wrapper->selectionItems();
    ASSERT_EQ(items->count(), 3u);
    // The control's own list of segment views, read by key, gives an independent order to hold the
    // wrapper's items against.
    Ref<NSArray> segments = objc_cast<NSArray>(control->valueForKey("_segments"));
    for (NSUInteger i = 0; i < 3; ++i) {
        BVSegment* segment = itemAt<BVSegment>(items, i);
        ASSERT_TRUE(segment);
        EXPECT_EQ(segment->segmentIndex(), static_cast<NSInteger>(i));
        EXPECT_EQ(segment->segment(), segments->objectAtIndex(i));
        EXPECT_EQ(segment->segmentedControl(), wrapper.get());
    }

    // Selecting goes through a tap, so the control changes its own selection and sends its
    // value-changed event, as it would for a finger.
    itemAt<BVSegment>(items, 1)->select();
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    EXPECT_EQ(wrapper->selectedSegmentIndex(), 1);
    EXPECT_EQ(action->times.size(), 1u);
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });
    itemAt<BVSegment>(items, 2)->select();
    EXPECT_EQ(control->selectedSegmentIndex(), 2);

    // In code: no event.
    wrapper->setSelectedSegmentIndex(0);
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    // Still the two events of the two taps: setting the index moves the selection silently.
    EXPECT_EQ(action->times.size(), 2u);
    // The value -1 is accepted and clears the selection.
    wrapper->setSelectedSegmentIndex(-1);
    EXPECT_EQ(wrapper->selectedSegmentIndex(), -1);
}

TEST_F(BVSelectionWrappersTest, ASegmentWithoutAQueryIsStillTappedInPlace)
{
    // In a window the agent does not record, the query builder makes no
    // query for a segment: its centre comes from the segment view itself.
    Class* classicClass = NSClassFromString("UIClassicWindow");
    ASSERT_TRUE(classicClass) << "the hierarchy tests' stand-in for the private window";
    // The window class is known by name only, so the instance comes from the class object and gets
    // its frame afterwards.
    Ref<UIWindow> classic = objc_cast<UIWindow>(classicClass->createInstance());
    classic->setFrame(CGRectMake(0, 0, 320, 568));
    classic->makeKeyAndVisible();
    auto control = add<UISegmentedControl>(classic.get(), CGRectMake(10, 100, 300, 30));
    control->setSegmentTitles({ "A", "B", "C" });
    control->layoutIfNeeded();
    auto items = bv_wrapper_test::wrap<BVSegmentedControl>(control.get())->selectionItems();
    ASSERT_EQ(items->count(), 3u);
    // Confirms the precondition: with a query for the segment, the tap would take the other route
    // and this test would prove nothing.
    EXPECT_EQ(BVView::builtQueryForView(itemAt<BVSegment>(items, 2)->segment()), nullptr);
    itemAt<BVSegment>(items, 2)->select();
    EXPECT_EQ(control->selectedSegmentIndex(), 2) << "not the first segment at (0, 0)";

    // A segment taken out of its control is not tapped at all.
    control->removeSegmentAtIndex(0, false);
    // Read after the removal, which may shift the selected index; only a change caused by the
    // select() below should count.
    NSInteger selected = control->selectedSegmentIndex();
    clock.clearSleeps();
    // The items were fetched before the removal, so the first one still refers to the segment that
    // has left the control.
    itemAt<BVSegment>(items, 0)->select();
    EXPECT_EQ(control->selectedSegmentIndex(), selected);
    EXPECT_TRUE(clock.sleeps().empty());

    // This window took key status from the fixture's window. It is emptied, hidden and resigned
    // before the fixture's window becomes key again.
    control->removeFromSuperview();
    classic->setHidden(true);
    classic->resignKeyWindow();
    window->makeKeyWindow();
}

TEST_F(BVSelectionWrappersTest, TabBarItemsAreTappedOnTheirViews)
{
    // The bar ends at 519 + 49 = 568, the bottom edge of a window 568 high.
    auto bar = add<UITabBar>(window.get(), CGRectMake(0, 519, 320, 49));
    std::vector<Ref<UITabBarItem>> tabs { make<UITabBarItem>("First", 1), make<UITabBarItem>("Second", 2), make<UITabBarItem>("Third", 3) };
    tabs[2]->setBadgeValue("4");
    bar->setItems(tabs);
    // The owner is a plain NSObject that answers the delegate method by name, so it is set through
    // a message.
    msgSend(bar.get(), "setDelegate:"_sel, static_cast<NSObject*>(owner.get()));
    // The items' views exist after layout, and selecting an item needs such a view to tap.
    window->layoutIfNeeded();
    auto wrapper = bv_wrapper_test::wrap<BVTabBar>(bar.get());

    // With nothing selected the wrapper is still an object, just one without an item. Callers can
    // ask it for a badge and get null instead of having to check first.
    Ref<BVTabBarItem> none = wrapper->selectedItem();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->tabBarItem(), nullptr);
    EXPECT_EQ(none->badgeValue(), nullptr);

    Ref<NSArray> items = wrapper->selectionItems();
    ASSERT_EQ(items->count(), 3u);
    for (NSUInteger i = 0; i < 3; ++i)
        EXPECT_EQ(itemAt<BVTabBarItem>(items, i)->tabBarItem(), tabs[i].get());
    EXPECT_EQ(itemAt<BVTabBarItem>(items, 2)->badgeValue()->UTF8String(), "4");

    // The tap goes to the item's view and the bar does the rest, so both its selection and its
    // delegate are checked. Setting the selection in code would not have to reach the journal.
    itemAt<BVTabBarItem>(items, 1)->select();
    EXPECT_EQ(bar->selectedItem(), tabs[1].get());
    EXPECT_EQ(wrapper->selectedItem()->tabBarItem(), tabs[1].get());
    EXPECT_EQ(owner->journal, std::vector<std::string> { "tab Second" });
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });

    // An item the bar no longer shows has no view: nothing is tapped.
    bar->setItems({ tabs[0], tabs[1] });
    window->layoutIfNeeded();
    clock.clearSleeps();
    // The item comes from the list fetched while the third tab was still shown, so it outlives its
    // place in the bar.
    itemAt<BVTabBarItem>(items, 2)->select();
    EXPECT_EQ(owner->journal.size(), 1u);
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST_F(BVSelectionWrappersTest, ToolbarItemsFireAndSpacesTapNothing)
{
    auto toolbar = add<UIToolbar>(window.get(), CGRectMake(0, 524, 320, 44));
    auto left = make<UIBarButtonItem>("Left", UIBarButtonItemStylePlain, owner.get(), "barButtonClicked:"_sel);
    // A flexible space has neither target nor action. It takes a place among the items, so
    // positions in the wrapper's list match those in the toolbar.
    auto space = make<UIBarButtonItem>(UIBarButtonSystemItemFlexibleSpace, nullptr, nullptr);
    auto right = make<UIBarButtonItem>("Right", UIBarButtonItemStylePlain, owner.get(), "barButtonClicked:"_sel);
    toolbar->setItems({ left, space, right });
    window->layoutIfNeeded();

    Ref<NSArray> items = bv_wrapper_test::wrap<BVToolbar>(toolbar.get())->selectionItems();
    ASSERT_EQ(items->count(), 3u) << "the space is an item too";
    EXPECT_EQ(itemAt<BVBarButtonItem>(items, 1)->barButtonItem(), space.get());

    // Right is selected before Left, the reverse of their order on the bar, so the journal shows
    // that each item is tapped at its own place.
    itemAt<BVBarButtonItem>(items, 2)->select();
    itemAt<BVBarButtonItem>(items, 0)->select();
    EXPECT_EQ(owner->journal, (std::vector<std::string> { "clicked Right", "clicked Left" }));
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.6, 0.6 }));

    clock.clearSleeps();
    itemAt<BVBarButtonItem>(items, 1)->select();
    // The count is still the 2 clicks from above, so the space neither fired nor passed its tap to
    // a neighbour.
    EXPECT_EQ(owner->journal.size(), 2u);
    EXPECT_TRUE(clock.sleeps().empty()) << "no view, no tap";
}

TEST_F(BVSelectionWrappersTest, NavigationBarTapsItsBackButton)
{
    auto bar = add<UINavigationBar>(window.get(), CGRectMake(0, 20, 320, 44));
    // Style, translucency and tint are set explicitly, so the wrapper's answers can be traced to
    // this bar.
    bar->setBarStyle(1);
    bar->setTranslucent(false);
    bar->setTintColor(UIColor::redColor().get());
    auto root = make<UINavigationItem>("Root");
    bar->pushNavigationItem(root.get(), false);
    auto wrapper = bv_wrapper_test::wrap<BVNavigationBar>(bar.get());
    EXPECT_EQ(wrapper->barStyle(), 1);
    EXPECT_FALSE(wrapper->translucent());
    // Colours are compared by value, since the wrapper need not return the very same object.
    EXPECT_TRUE(objc_cast<UIColor>(wrapper->tintColor())->isEqual(UIColor::redColor().get()));

    // Only the root: no back button, and the tap lands on (0, 0) of the bar.
    EXPECT_FALSE(wrapper->backItemPressed());
    EXPECT_TRUE(CGPointEqualToPoint(wrapper->backItemCenter(), CGPointZero));
    // The tap is really made, as the recorded sleep shows, but it hits no button and the root item
    // stays on top.
    wrapper->tapCenterLeft();
    EXPECT_EQ(bar->topItem(), root.get());
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });
    clock.clearSleeps();

    auto detail = make<UINavigationItem>("Detail");
    bar->pushNavigationItem(detail.get(), false);
    // Pushing changes the items; the back button's view and frame come with layout, and both are
    // read next.
    bar->layoutIfNeeded();
    // The view hangs on the root item, not on the detail: a back button stands for the item it
    // leads back to.
    auto* back = objc_cast<UIView>(root->valueForKey("_backButtonView").get());
    ASSERT_TRUE(back);
    CGRect frame = back->frame();
    EXPECT_TRUE(CGPointEqualToPoint(wrapper->backItemCenter(), CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame))));
    EXPECT_FALSE(wrapper->backItemPressed());
    // The pressed state is set by key on the view itself, so the wrapper has to read it live. It
    // is cleared again before the tap.
    back->setValue(NSNumber::numberWith(true).get(), "pressed");
    EXPECT_TRUE(wrapper->backItemPressed());
    back->setValue(NSNumber::numberWith(false).get(), "pressed");

    wrapper->tapCenterLeft();
    EXPECT_EQ(bar->topItem(), root.get()) << "the back button popped the detail";
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.6 });
}

TEST_F(BVSelectionWrappersTest, PickerSelectsARowAfterItsChecks)
{
    auto picker = add<UIPickerView>(window.get(), CGRectMake(0, 300, 320, 216));
    // Source and delegate are separate objects, so the test can show which of the two each check
    // looks at.
    auto source = make<PickerWrapperTestSource>();
    auto delegate = make<PickerWrapperTestDelegate>();
    picker->setDataSource(source.get());
    picker->setDelegate(delegate.get());
    picker->reloadAllComponents();
    window->layoutIfNeeded();
    auto wrapper = bv_wrapper_test::wrap<BVPickerView>(picker.get());
    EXPECT_EQ(wrapper->numberOfComponents(), 2);
    EXPECT_EQ(wrapper->numberOfRowsInComponent(1), 3);
    // A component beyond the two that exist counts zero rows, which also rules out any row in it.
    EXPECT_EQ(wrapper->numberOfRowsInComponent(5), 0);
    EXPECT_GT(wrapper->rowSizeForComponent(0).height, 0);
    EXPECT_EQ(wrapper->selectedRowInComponent(1), 0);

    // The delegate is no data source: the data source is the one checked.
    double start = clock.now();
    // The row comes first, then the component: this selects row 2 of component 1.
    EXPECT_TRUE(wrapper->selectRow(2, 1));
    EXPECT_EQ(delegate->selections, (std::vector<std::pair<NSInteger, NSInteger>> { { 2, 1 } }));
    // The picker already showed row 2 when the delegate was called, so app code that reads the
    // picker in the callback gets the new row.
    EXPECT_EQ(delegate->shownAtCall, 2);
    // The delegate hears after the first wait, at start + 0.3; the 0.5 second wait follows the
    // call.
    EXPECT_EQ(delegate->times, std::vector<double> { start + 0.3 });
    EXPECT_EQ(clock.sleeps(), (std::vector<double> { 0.3, 0.5 }));
    EXPECT_EQ(wrapper->selectedRowInComponent(1), 2);

    // Valid rows are 0 to 2 and valid components 0 and 1, so the first two cases sit just past the
    // end. The waits tell how a refusal came about: a negative index is turned down at once, while
    // one past the count still costs the 0.5 second wait.
    struct Case {
        const char* what;
        long row, component;
        std::vector<double> waits;
    };
    const Case cases[] = {
        { "row past the count", 3, 1, { 0.5 } },
        { "component past the count", 0, 2, { 0.5 } },
        { "negative row", -1, 0, {} },
        { "negative component", 0, -1, {} },
    };
    for (const Case& c : cases) {
        clock.clearSleeps();
        EXPECT_FALSE(wrapper->selectRow(c.row, c.component)) << c.what;
        EXPECT_EQ(clock.sleeps(), c.waits) << c.what;
    }
    // Still the one selection made above: a refused call does not reach the delegate.
    EXPECT_EQ(delegate->selections.size(), 1u);

    // A data source that does not say it is one, or no delegate: refused.
    auto undeclared = make<PickerWrapperTestUndeclaredSource>();
    picker->setDataSource(undeclared.get());
    // Row 1 of component 0 exists, and the counts are the same as before, so the missing protocol
    // declaration is the reason for the refusal.
    EXPECT_FALSE(wrapper->selectRow(1, 0));
    // The declared source goes back in before the delegate is taken away, so the next refusal has
    // a single cause.
    picker->setDataSource(source.get());
    picker->setDelegate(nullptr);
    EXPECT_FALSE(wrapper->selectRow(1, 0));
    EXPECT_EQ(wrapper->selectedRowInComponent(0), 0);
    EXPECT_EQ(delegate->selections.size(), 1u);
}

TEST_F(BVSelectionWrappersTest, PickerFiltersNarrowByComponentsAndIndicator)
{
    auto picker = add<UIPickerView>(window.get(), CGRectMake(0, 300, 320, 216));
    auto source = make<PickerWrapperTestSource>();
    picker->setDataSource(source.get());
    picker->reloadAllComponents();
    picker->setShowsSelectionIndicator(true);
    // Searches anew at each call, because a filter narrows the step it belongs to; a shared step
    // would carry earlier filters into the next check.
    auto found = [] { return objc_cast<BVPickerView>(BVApplication::application()->find()->viewOfType(UIPickerView::staticClass())); };
    auto narrowed = [](const Ref<BVQueryFilter>& filter, Ref<NSObject> value) { return bv_query_test::viewOf(filter->isEqualTo(value.get())); };
    ASSERT_TRUE(found());
    EXPECT_TRUE(found()->showsSelectionIndicator());
    // The source counts two components, so the value 2 keeps the picker and 3 leaves no view.
    EXPECT_EQ(narrowed(found()->qNumberOfComponents(), NSNumber::numberWith(2L)), picker.get());
    EXPECT_EQ(narrowed(found()->qNumberOfComponents(), NSNumber::numberWith(3L)), nullptr);
    EXPECT_EQ(narrowed(found()->qShowsSelectionIndicator(), NSNumber::numberWith(true)), picker.get());
    EXPECT_EQ(narrowed(found()->qShowsSelectionIndicator(), NSNumber::numberWith(false)), nullptr);
}

TEST_F(BVSelectionWrappersTest, DatePickerShowsTheDateBeforeTellingTheApp)
{
    auto picker = add<UIDatePicker>(window.get(), CGRectMake(0, 300, 320, 216));
    // A fixed time zone keeps the picker's calendar work independent of the machine that runs the
    // test.
    picker->setTimeZone(NSTimeZone::timeZoneWithName("UTC").get());
    picker->setMinuteInterval(5);
    auto target = make<DateWrapperTestTarget>();
    picker->addTarget(target.get(), "changed:"_sel, UIControlEventValueChanged);
    auto wrapper = bv_wrapper_test::wrap<BVDatePicker>(picker.get());
    EXPECT_EQ(wrapper->datePickerMode(), picker->datePickerMode());
    EXPECT_EQ(wrapper->minuteInterval(), 5);
    EXPECT_EQ(wrapper->timeZone().get(), picker->timeZone());
    // No limit was set, which reads as null and not as some distant date.
    EXPECT_EQ(wrapper->minimumDate(), nullptr);
    EXPECT_DOUBLE_EQ(wrapper->countDownDuration(), picker->countDownDuration());

    // The date must fall on the five-minute grid to come back unchanged: 1,800,000,000 / 300 =
    // 6,000,000 exactly, so there is nothing to round.
    auto date = NSDate::dateWithTimeIntervalSince1970(1'800'000'000);
    wrapper->setDate(date.get());
    // One call to setDate sends one value-changed event, unlike setting a segment index in code,
    // which sends none.
    ASSERT_EQ(target->seen.size(), 1u);
    EXPECT_TRUE(target->seen[0]->isEqualToDate(date.get())) << "the picker already shows the date";
    EXPECT_TRUE(wrapper->date()->isEqualToDate(date.get()));
    EXPECT_EQ(clock.sleeps(), std::vector<double> { 0.5 });
}

// The element pipeline of the dispatcher on the same wrappers.
class BVSelectionWrappersCommandTest : public BVSelectionWrappersTest {
protected:
    // The base fixture sets up first, since the window and clock come from it; then the shipped
    // commands are loaded into this test's own automation object.
    void SetUp() override
    {
        BVSelectionWrappersTest::SetUp();
        bv_command_test::loadShippedCommands(automation.get());
    }
    // The parameters are taken by value, so the time-out is added to a copy and the caller's JSON
    // stays as it was. They must form an object, as a key is written into them.
    json run(const char* command, json params)
    {
        // Found at once: the time-out is only a bound.
        params["queryTimeout"] = 1000;
        auto message = bv_command_test::commandMessage(command, std::move(params));
        return automation->payloadForMessage(message.get());
    }
    Ref<BVAutomation> automation = make<BVAutomation>();
};

TEST_F(BVSelectionWrappersCommandTest, ACentreLeftTapOfTheBarPressesTheBackButton)
{
    auto bar = add<UINavigationBar>(window.get(), CGRectMake(0, 20, 320, 44));
    auto root = make<UINavigationItem>("Root");
    auto detail = make<UINavigationItem>("Detail");
    bar->pushNavigationItem(root.get(), false);
    bar->pushNavigationItem(detail.get(), false);
    window->layoutIfNeeded();
    // A query is an array of steps; here it has one step, an object with a class clause.
    json query = json::array({ { { "class", "UINavigationBar" } } });
    json reply = run("ios.tap", { { "query", query }, { "tapType", 2 } });
    EXPECT_EQ(reply["result"]["code"], 100) << reply.dump();
    // The detail item was on top before the command, so finding the root there means the back
    // button was really pressed and popped it. The reply code alone would not show that.
    EXPECT_EQ(bar->topItem(), root.get());
}

TEST_F(BVSelectionWrappersCommandTest, APropertyOfTheSegmentedControlReadsThroughItsWrapper)
{
    auto control = add<UISegmentedControl>(window.get(), CGRectMake(10, 100, 300, 30));
    control->setSegmentTitles({ "One", "Two" });
    // Segment 1 is neither the unselected -1 nor a plain 0, so the value in the reply must have
    // been read from the control.
    control->setSelectedSegmentIndex(1);
    json query = json::array({ { { "class", "UISegmentedControl" } } });
    json reply = run("ios.getValue", { { "query", query }, { "property", "selectedSegmentIndex" } });
    EXPECT_EQ(reply["result"]["code"], 100) << reply.dump();
    EXPECT_EQ(reply["params"]["value"], 1) << reply.dump();

    // A tap on the wrapper's first segment through the pipeline selects it.
    json tapped = run("ios.tap", { { "query", query }, { "tapType", 2 } });
    EXPECT_EQ(tapped["result"]["code"], 100) << tapped.dump();
    // The selection moved from 1 to 0, so it was the tap that selected the first segment.
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
}

}
