/*
 * Drives picker wheels and date pickers with simulated touches, and checks the selected rows, the
 * resulting dates and the time at which listeners hear of them. A touch only starts the change:
 * the wheel keeps moving after the lift, and the delegate or control action follows once it has
 * settled, so tests spin the clock before checking. Selections made in code are silent. The base
 * fixture sets up a two-wheel picker fed by a word list, and the date picker fixture builds on it
 * for the shared window, turning and timing helpers. The last test renders both pickers and looks
 * for dark text in the selection band.
 */
#include "ControlEventTestSupport.h"
#include "ControlRenderTestSupport.h"

#include "Class.h"
#include "MessageSend.h"
#include "NSTimeZone.h"
#include "Runtime.h"
#include "UIDatePicker.h"
#include "UIDatePickerWeekMonthDayView.h"
#include "UILayoutLoader.h"
#include "UIPickerTableView.h"
#include "UIPickerTableViewCell.h"
#include "UIPickerView.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

// The words of a two-component picker, and what its delegate hears.
class PickersTestSource : public NSObject {
    OBJC_CLASS(PickersTestSource, NSObject)
public:
    // The outer index is the component and the inner one the row. Tests may change the words, but
    // the picker only has to notice after a reload.
    std::vector<std::vector<std::string>> words { { "Hello", "Hey", "What's Up" }, { "World", "Earth", "Universe" } };
    struct Selection {
        NSInteger row, component;
        double time;
    };
    // Filled in the order the calls arrive, each with its clock time, so tests can check both how
    // many calls came and how late.
    std::vector<Selection> selections;

    NSInteger components(NSObject*) { return static_cast<NSInteger>(words.size()); }
    // The checked at() throws if the picker asks for a component that does not exist, so a bad
    // request does not pass unseen.
    NSInteger rows(NSObject*, NSInteger component) { return static_cast<NSInteger>(words.at(static_cast<size_t>(component)).size()); }
    Ref<NSString> title(NSObject*, NSInteger row, NSInteger component)
    {
        return NSString::create(words.at(static_cast<size_t>(component)).at(static_cast<size_t>(row)));
    }
    void didSelect(NSObject*, NSInteger row, NSInteger component) { selections.push_back({ row, component, Clock::current().now() }); }

    // The picker calls its data source and delegate by selector, so each string here must match
    // the protocol's method exactly; the C++ names do not matter.
    static void describe(objc::ClassBuilder<PickersTestSource>& b)
    {
        b.adoptsProtocol("UIPickerViewDataSource");
        b.adoptsProtocol("UIPickerViewDelegate");
        b.method<&PickersTestSource::components>("numberOfComponentsInPickerView:");
        b.method<&PickersTestSource::rows>("pickerView:numberOfRowsInComponent:");
        b.method<&PickersTestSource::title>("pickerView:titleForRow:forComponent:");
        b.method<&PickersTestSource::didSelect>("pickerView:didSelectRow:inComponent:");
    }
};
OBJC_IMPLEMENT_CLASS(PickersTestSource)

CGPoint inWindow(UIView* view, CGPoint point, UIWindow* window)
{
    return view->convertPointToView(point, window);
}

// The band is in the wheel's own coordinates, while touches and hit tests need window coordinates,
// hence the conversion.
CGPoint bandCentre(UIPickerTable* wheel, UIWindow* window)
{
    CGRect band = wheel->selectionBand();
    return inWindow(wheel, { CGRectGetMidX(band), CGRectGetMidY(band) }, window);
}

Ref<NSDate> utcDate(long long year, int month, int day, int hour, int minute, int second = 0)
{
    objc::CivilTime time { .year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second };
    // The cast comes before the division, so fractions of a second are not cut off.
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(objc::millisecondsFromCivil(time)) / 1000);
}

class PickersTest : public UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        picker = make<UIPickerView>(CGRectMake(0, 100, 320, 216));
        window->addSubview(picker.get());
        // Set through selectors, not C++ calls, so the fixture also depends on these methods being
        // registered with the runtime.
        msgSend(picker.get(), "setDataSource:"_sel, static_cast<NSObject*>(source.get()));
        msgSend(picker.get(), "setDelegate:"_sel, static_cast<NSObject*>(source.get()));
        window->layoutIfNeeded();
    }

    // Drags a wheel by whole rows (up turns to later rows) and lifts.
    double turn(UIPickerTable* wheel, double rows)
    {
        CGPoint from = bandCentre(wheel, window.get());
        // A positive count moves the finger to smaller y: 2 rows means a drag up by two row
        // heights, and a negative count a drag down.
        drag(window.get(), from, { from.x, from.y - rows * wheel->rowHeight() }, 10);
        // The time just after the lift, from which tests measure how long the wheel took to
        // report.
        return clock.now();
    }

    // Created with the fixture object, so it exists before SetUp hands it to the picker.
    Ref<PickersTestSource> source = make<PickersTestSource>();
    Ref<UIPickerView> picker;
};

TEST_F(PickersTest, WheelsAreThePrivateClassesTheRecordingLooksFor)
{
    ASSERT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(msgSend<long>(picker.get(), "numberOfRowsInComponent:"_sel, 1L), 3);
    CGSize row = msgSend<CGSize>(picker.get(), "rowSizeForComponent:"_sel, 0L);
    // Two components share the 320 point width equally.
    EXPECT_EQ(row.width, 160);
    EXPECT_GT(row.height, 0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // Components are 0 and 1; asking for one beyond them gives -1 rather than a row.
    EXPECT_EQ(picker->selectedRowInComponent(2), -1);

    // A touch in the middle of the second wheel must reach the cell of its selected row, which at
    // the start is row 0, "World".
    UIView* hit = window->hitTest(bandCentre(picker->wheel(1), window.get()), nullptr);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isKindOfClass(NSClassFromString("UIPickerTableViewCell")));
    EXPECT_EQ(objc_cast<UIPickerTableViewCell>(hit)->title(), "World");
    for (const char* name : { "UIPickerTable", "UIPickerTableView" })
        EXPECT_TRUE(hit->superview()->isKindOfClass(NSClassFromString(name))) << name;
    // The wheel is a direct child of the picker, so code that walks up from a cell finds the
    // picker after two steps.
    EXPECT_EQ(hit->superview()->superview(), picker.get());
}

TEST_F(PickersTest, DraggedWheelTellsTheDelegateOnceItSettles)
{
    UIPickerTable* wheel = picker->wheel(1);
    double lifted = turn(wheel, 2.2);
    // Checked before any time is spun, so a call made during the drag or at the lift would show up
    // here.
    EXPECT_TRUE(source->selections.empty()) << "nothing while the wheel still moves";
    spin(UIPickerTable::settleDuration + 0.1);
    ASSERT_EQ(source->selections.size(), 1u);
    // Starting at row 0, a drag of 2.2 rows comes to rest at the nearest row, 2.
    EXPECT_EQ(source->selections[0].row, 2);
    EXPECT_EQ(source->selections[0].component, 1);
    // The delegate may not hear earlier than the settle time after the lift. The tiny allowance
    // covers rounding in the summed clock times.
    EXPECT_GE(source->selections[0].time - lifted, UIPickerTable::settleDuration - 1e-9);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_FALSE(wheel->isMoving());

    // Past the last row the wheel comes back to it.
    turn(wheel, 4);
    spin(1);
    // From row 2 the drag aims four rows further, but row 2 is the last. The delegate is still
    // told, although the row is the same as before.
    ASSERT_EQ(source->selections.size(), 2u);
    EXPECT_EQ(source->selections[1].row, 2);

    // A tap on a row off the band turns the wheel to it.
    UIPickerTable* first = picker->wheel(0);
    CGPoint band = bandCentre(first, window.get());
    // One row height below the band is the next row, so this taps row 1 while row 0 is selected.
    tap(window.get(), { band.x, band.y + first->rowHeight() });
    spin(1);
    ASSERT_EQ(source->selections.size(), 3u);
    EXPECT_EQ(source->selections[2].row, 1);
    EXPECT_EQ(source->selections[2].component, 0);
}

TEST_F(PickersTest, SelectingInCodeTellsNobody)
{
    msgSend(picker.get(), "selectRow:inComponent:animated:"_sel, 2L, 1L, true);
    EXPECT_EQ(picker->selectedRowInComponent(1), 2) << "selected at once, while the wheel glides";
    // Lets the glide finish, so that a late call to the delegate would be caught by the check
    // below.
    spin(1);
    picker->selectRow(9, 0, false);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2) << "clamped to the rows";
    // There is no component 5, so this must change nothing and must not crash.
    picker->selectRow(1, 5, false);
    EXPECT_TRUE(source->selections.empty());

    source->words[1] = { "Only" };
    // The wheel had row 2 selected and now has a single row, so the reload must also bring the
    // selection back into range.
    picker->reloadComponent(1);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 1);
    EXPECT_EQ(picker->selectedRowInComponent(1), 0);
    picker->setDataSource(nullptr);
    // The number of components comes from the data source, so without one there are none.
    EXPECT_EQ(picker->numberOfComponents(), 0);
}

TEST_F(PickersTest, LayoutConnectsThePickerToItsOwner)
{
    Ref<NSError> error;
    Ref<UIView> root = UILayoutLoader::loadLayout(R"({"view": {"class": "UIPickerView", "frame": [0, 0, 320, 216],
        "connect": ["dataSource", "delegate"], "properties": {"showsSelectionIndicator": true}}})",
        source.get(), &error);
    ASSERT_TRUE(root) << (error ? error->localizedDescription() : "");
    auto* loaded = objc_cast<UIPickerView>(root.get());
    // The names listed under "connect" in the layout are properties to be set to the owner passed
    // to loadLayout.
    EXPECT_EQ(loaded->dataSource(), source.get());
    EXPECT_EQ(loaded->delegate(), source.get());
    EXPECT_EQ(loaded->numberOfComponents(), 2);
    EXPECT_TRUE(loaded->showsSelectionIndicator());
}

class DatePickerTest : public PickersTest {
protected:
    void SetUp() override
    {
        PickersTest::SetUp();
        // The inherited picker reaches down to y = 316 and would overlap the date picker, which
        // starts at 300. It stays alive through its member, so a test can add it again.
        picker->removeFromSuperview();
        datePicker = make<UIDatePicker>(CGRectMake(0, 300, 320, 216));
        // utcDate builds its dates in UTC; without this the wheels would follow the machine's own
        // time zone and the expected rows would differ.
        datePicker->setTimeZone(NSTimeZone::timeZoneWithName("UTC").get());
        window->addSubview(datePicker.get());
        recorder->watch(datePicker.get());
        window->layoutIfNeeded();
    }

    Ref<UIDatePicker> datePicker;
    Ref<ValueChangedRecorder> recorder = make<ValueChangedRecorder>();
};

TEST_F(DatePickerTest, SettledWheelSetsTheDateThenSendsValueChanged)
{
    datePicker->setDatePickerMode(UIDatePickerModeDate);
    msgSend(datePicker.get(), "setDate:animated:"_sel, static_cast<NSObject*>(utcDate(2020, 2, 15, 12, 34, 56).get()), true);
    spin(1);
    EXPECT_TRUE(recorder->times.empty()) << "a date set in code sends nothing";
    // This is a reference to the picker's own list, not a copy, so it is taken after the mode has
    // been chosen.
    auto& wheels = datePicker->wheels();
    ASSERT_EQ(wheels.size(), 3u);
    // Rows count from zero and the values from one: February is row 1, day 15 row 14 and year 2020
    // row 2019.
    EXPECT_EQ(wheels[0]->selectedRow(), 1);
    EXPECT_EQ(wheels[1]->selectedRow(), 14);
    EXPECT_EQ(wheels[2]->selectedRow(), 2019);

    // Day 15 → 31 in February 2020 lands on the 29th; the wheel turns back.
    double lifted = turn(wheels[1].get(), 16);
    // Sixteen rows on from row 14 is row 30, day 31, but nothing is sent while the wheel still
    // moves.
    EXPECT_TRUE(recorder->times.empty());
    spin(UIPickerTable::settleDuration + 0.1);
    ASSERT_EQ(recorder->times.size(), 1u);
    EXPECT_GE(recorder->times[0] - lifted, UIPickerTable::settleDuration - 1e-9);
    // 2020 is a leap year, so the day is cut to 29. The time of day has no wheel in this mode and
    // must survive the change.
    EXPECT_TRUE(datePicker->date()->isEqualToDate(utcDate(2020, 2, 29, 12, 34, 56).get())) << datePicker->date()->description();
    // The action comes before the wheel has gone back from row 30 to row 28, so more time is
    // needed before its row is read.
    spin(1);
    EXPECT_EQ(wheels[1]->selectedRow(), 28);

    // A month past the maximum stops at the maximum.
    datePicker->setMaximumDate(utcDate(2020, 3, 10, 0, 0).get());
    turn(wheels[0].get(), 3);
    spin(1);
    ASSERT_EQ(recorder->times.size(), 2u);
    // Three months on from February would be May, past the limit, so the date becomes the maximum
    // itself, midnight included, and the month wheel returns to March, row 2.
    EXPECT_TRUE(datePicker->date()->isEqualToDate(utcDate(2020, 3, 10, 0, 0).get())) << datePicker->date()->description();
    EXPECT_EQ(wheels[0]->selectedRow(), 2);
}

TEST_F(DatePickerTest, DateAndTimeCellsAndSettings)
{
    datePicker->setDate(utcDate(2026, 12, 16, 20, 45).get());
    // No mode is set in this test, so these are the default wheels: day, hour and minute.
    auto& wheels = datePicker->wheels();
    ASSERT_EQ(wheels.size(), 3u);
    UIView* day = window->hitTest(bandCentre(wheels[0].get(), window.get()), nullptr);
    UIView* hour = window->hitTest(bandCentre(wheels[1].get(), window.get()), nullptr);
    ASSERT_TRUE(day && hour);
    EXPECT_TRUE(day->isKindOfClass(NSClassFromString("UIDatePickerWeekMonthDayView")));
    EXPECT_EQ(objc_cast<UIDatePickerContentView>(day)->title(), "Wed Dec 16");
    EXPECT_TRUE(hour->isKindOfClass(NSClassFromString("UIDatePickerContentView")));
    // The day cell has a class of its own derived from the plain content view; the hour cell must
    // be only the plain one.
    EXPECT_FALSE(hour->isKindOfClass(NSClassFromString("UIDatePickerWeekMonthDayView")));
    EXPECT_EQ(objc_cast<UIDatePickerContentView>(hour)->title(), "20");
    // Hit testing returns the content view, which sits in a cell, which sits in the wheel.
    EXPECT_TRUE(hour->superview()->isKindOfClass(NSClassFromString("UIPickerTableViewCell")));
    EXPECT_TRUE(hour->superview()->superview()->isKindOfClass(NSClassFromString("UIPickerTable")));

    // Turning the hour wheel moves the time and keeps the day.
    turn(wheels[1].get(), -3);
    spin(1);
    ASSERT_EQ(recorder->times.size(), 1u);
    // Three rows back from 20 is 17. The day and the 45 minutes stay as they were.
    EXPECT_TRUE(datePicker->date()->isEqualToDate(utcDate(2026, 12, 16, 17, 45).get())) << datePicker->date()->description();

    datePicker->setDate(nullptr);
    EXPECT_TRUE(datePicker->date()) << "a missing date is ignored";
    // An interval has to be positive and divide 60 evenly; 7 and 31 do not. A refused value leaves
    // the interval at 1.
    for (NSInteger bad : { 0L, 7L, 31L, -5L }) {
        datePicker->setMinuteInterval(bad);
        EXPECT_EQ(datePicker->minuteInterval(), 1) << bad;
    }
    datePicker->setMinuteInterval(15);
    // Sixty minutes in steps of 15 give the rows 0, 15, 30 and 45.
    EXPECT_EQ(wheels[2]->numberOfRows(), 4);
    datePicker->setDatePickerMode(UIDatePickerModeCountDownTimer);
    datePicker->setCountDownDuration(3 * 3600 + 20 * 60 + 7);
    // 3 h 20 min 7 s is rounded down to the step below, 3 h 15 min or 11700 seconds.
    EXPECT_EQ(datePicker->countDownDuration(), 3 * 3600 + 15 * 60) << "whole steps of the minute interval";
    EXPECT_EQ(msgSend<long>(datePicker.get(), "datePickerMode"_sel), UIDatePickerModeCountDownTimer);
}

TEST_F(DatePickerTest, ScreenshotShowsEachWheelsSelectedRow)
{
    window->setBackgroundColor(UIColor::whiteColor().get());
    window->addSubview(picker.get());
    // Without animation the wheel is at rest at once, so the picture can be taken without spinning
    // the clock.
    picker->selectRow(2, 1, false);
    datePicker->setDatePickerMode(UIDatePickerModeDate);
    datePicker->setDate(utcDate(2020, 2, 29, 12, 0).get());
    Picture shot(window.get(), "pickers");
    // The selected rows are dark text in the band; rows off the band are grey.
    auto darkIn = [&](UIPickerTable* wheel, CGFloat dy) {
        // dy moves the searched area off the band: 0 looks at the selected row, minus one row
        // height at the row above it. The 4 point margin on each side keeps the band's edges out
        // of the search.
        CGRect band = CGRectOffset(wheel->selectionBand(), 0, dy);
        for (CGFloat x = band.origin.x + 4; x < CGRectGetMaxX(band) - 4; ++x) {
            for (CGFloat y = band.origin.y + 4; y < CGRectGetMaxY(band) - 4; ++y) {
                // The background is white, so a low red value means dark text; the grey of the
                // other rows must stay at 60 or above.
                if (red(shot.at(wheel, { x, y }, window.get())) < 60)
                    return true;
            }
        }
        return false;
    };
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(darkIn(picker->wheel(static_cast<NSInteger>(i)), 0)) << i;
    for (auto& wheel : datePicker->wheels()) {
        EXPECT_TRUE(darkIn(wheel.get(), 0));
        // The row above the band is searched too, so a wheel that drew all its text dark would
        // fail.
        EXPECT_FALSE(darkIn(wheel.get(), -wheel->rowHeight()));
    }
    // Ties the picture to the date: row 28 of the day wheel is the 29th, the day set above.
    EXPECT_EQ(objc_cast<UIDatePickerContentView>(datePicker->wheels()[1]->cellForRow(28)->contentView())->title(), "29");
}

}
