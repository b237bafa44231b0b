/*
 * Translates between a stored date, or count-down duration, and the rows of a set of wheels. The
 * mode picks a list of columns, and the wheel at an index shows the column at the same index, so
 * the two lists are walked together. Setters update the stored value and then turn the wheels to
 * it through `rowFor` and `showValue`. A settled wheel goes the other way: the rows are read back
 * into a value, which is corrected, stored and shown again before the action is sent.
 */
#include "UIDatePicker.h"

#include "ClassBuilder.h"
#include "NSTimeZone.h"
#include "UIDatePickerWeekMonthDayView.h"
#include "UIPickerTableView.h"
#include "UIPickerTableViewCell.h"

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(UIDatePicker)

namespace {

using Column = UIDatePicker::Column;

constexpr long long firstYear = 1;
constexpr long long lastYear = 9999;
// The day wheel of the date-and-time mode spans these years.
constexpr long long firstDayYear = 1900;
constexpr long long lastDayYear = 2100;
// The factor is a `long long`, so products with day numbers are computed in 64 bits.
constexpr long long millisecondsPerDay = 86'400'000;

const char* const monthNames[] = { "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November",
    "December" };
const char* const shortMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
const char* const shortWeekdays[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };

// The day number of row 0 on the day wheel, counted from 1 January 1970 and therefore negative:
// -25567 for 1 January 1900. Adding a row gives that row's day number, so row 25567 is 1 January
// 1970.
long long firstDay()
{
    return objc::daysFromCivil(firstDayYear, 1, 1);
}

std::string twoDigits(long long value)
{
    std::string text = std::to_string(value);
    return text.size() < 2 ? "0" + text : text;
}

}

UIDatePicker::UIDatePicker(CGRect frame)
    : UIControl(frame)
    , m_date(NSDate::date())
{
    // The default size applies only when both dimensions are empty; a frame with just a width or
    // just a height is kept as given.
    if (frame.size.width <= 0 && frame.size.height <= 0)
        setFrame({ frame.origin, defaultSize });
    setBackgroundColor(UIColor::whiteColor().get());
    rebuildWheels();
}

std::vector<Column> UIDatePicker::columns() const
{
    switch (m_mode) {
    case UIDatePickerModeTime:
        return { Column::Hour, Column::Minute };
    case UIDatePickerModeDate:
        return { Column::Month, Column::Day, Column::Year };
    case UIDatePickerModeCountDownTimer:
        return { Column::CountHours, Column::CountMinutes };
    case UIDatePickerModeDateAndTime:
    default:
        return { Column::Days, Column::Hour, Column::Minute };
    }
}

// Finds the column by the wheel's position in `m_wheels`. A wheel that is not in the list is
// treated as a minute wheel.
UIDatePicker::Column UIDatePicker::columnOf(UIPickerTable* wheel) const
{
    auto list = columns();
    for (size_t i = 0; i < m_wheels.size() && i < list.size(); ++i) {
        if (m_wheels[i].get() == wheel)
            return list[i];
    }
    return Column::Minute;
}

void UIDatePicker::rebuildWheels()
{
    KeepAlive keep(this);
    // The wheel count has to match the columns of the current mode before `showValue` pairs them
    // by index.
    UIPickerTableView::setWheelCount(this, m_wheels, columns().size());
    showValue(false);
}

void UIDatePicker::setDatePickerMode(UIDatePickerMode mode)
{
    // Values outside the enum are refused here, because the mode can be set as a plain integer.
    // Setting the same mode again leaves the wheels alone.
    if (mode < UIDatePickerModeTime || mode > UIDatePickerModeCountDownTimer || mode == m_mode)
        return;
    m_mode = mode;
    rebuildWheels();
}

// Shifts the instant by the zone's offset, in seconds, before splitting it into fields: an offset
// of 3600 adds 3,600,000 ms, so 12:00 UTC reads as 13:00. `dateFrom` is the reverse, and both must
// pick the zone in the same way or a date would drift on each turn of a wheel.
objc::CivilTime UIDatePicker::civil(const NSDate* date) const
{
    Ref<NSTimeZone> zone = m_timeZone ? m_timeZone : NSTimeZone::localTimeZone();
    long long utc = objc::millisecondsSince1970(date->timeIntervalSinceReferenceDate());
    return objc::civilFromMilliseconds(utc + static_cast<long long>(zone->offsetAtUTC(utc)) * 1000);
}

Ref<NSDate> UIDatePicker::dateFrom(const objc::CivilTime& time) const
{
    Ref<NSTimeZone> zone = m_timeZone ? m_timeZone : NSTimeZone::localTimeZone();
    long long utc = zone->utcFromLocal(objc::millisecondsFromCivil(time));
    return NSDate::dateWithTimeIntervalSince1970(static_cast<double>(utc) / 1000);
}

// Returns the bound itself when the date lies beyond it. A missing bound does not limit, and a
// date equal to a bound passes.
Ref<NSDate> UIDatePicker::clamped(Ref<NSDate> date) const
{
    if (m_minimumDate && date->compare(m_minimumDate.get()) == NSOrderedAscending)
        return m_minimumDate;
    if (m_maximumDate && date->compare(m_maximumDate.get()) == NSOrderedDescending)
        return m_maximumDate;
    return date;
}

void UIDatePicker::setDate(NSDate* date)
{
    setDate(date, false);
}

void UIDatePicker::setDate(NSDate* date, bool animated)
{
    // A missing date leaves the picker as it is.
    if (!date)
        return;
    m_date = clamped(Ref<NSDate>(date));
    showValue(animated);
}

void UIDatePicker::setMinimumDate(NSDate* date)
{
    m_minimumDate = date;
    // A new minimum later than the maximum pulls the maximum up to it, so the bounds never cross
    // and `clamped` gives the same answer whichever it tests first. `setMaximumDate` mirrors this.
    if (m_maximumDate && date && m_maximumDate->compare(date) == NSOrderedAscending)
        m_maximumDate = m_minimumDate;
    m_date = clamped(m_date);
    showValue(false);
}

void UIDatePicker::setMaximumDate(NSDate* date)
{
    m_maximumDate = date;
    if (m_minimumDate && date && m_minimumDate->compare(date) == NSOrderedDescending)
        m_minimumDate = m_maximumDate;
    m_date = clamped(m_date);
    showValue(false);
}

void UIDatePicker::setMinuteInterval(NSInteger interval)
{
    // A divisor of 60 makes the minute rows fill the hour evenly: 15 gives 4 rows, 0 to 45. The
    // range test comes first, so the remainder is never taken by zero.
    if (interval < 1 || interval > 30 || 60 % interval)
        return;
    m_minuteInterval = interval;
    // The number of minute rows and their titles depend on the interval, so the wheels reload
    // before a row is selected. The stored date keeps its own minute.
    for (auto& wheel : m_wheels)
        wheel->reloadData();
    showValue(false);
}

void UIDatePicker::setCountDownDuration(NSTimeInterval duration)
{
    // NaN or infinity would pass into the integer conversion in `rowFor`, which has no defined
    // result for them.
    if (!std::isfinite(duration))
        return;
    double step = 60.0 * static_cast<double>(m_minuteInterval);
    // Rounds down to a step, then limits the range. With an interval of 5 the step is 300 s, so
    // 1000 s becomes 900; a negative duration becomes 0.
    m_countDownDuration = std::clamp(std::floor(duration / step) * step, 0.0, 23 * 3600.0 + 59 * 60.0);
    showValue(false);
}

void UIDatePicker::setTimeZone(NSTimeZone* zone)
{
    // The stored instant does not change, only the fields read from it, so the date is not clamped
    // again.
    m_timeZone = zone;
    showValue(false);
}

NSInteger UIDatePicker::rowFor(Column column) const
{
    objc::CivilTime time = civil(m_date.get());
    auto countMinutes = static_cast<long long>(m_countDownDuration / 60);
    switch (column) {
    case Column::Month:
        return time.month - 1;
    case Column::Day:
        return time.day - 1;
    case Column::Year:
        // A year outside the wheel is shown at its nearest end, as is one on the day wheel below.
        return static_cast<NSInteger>(std::clamp(time.year, firstYear, lastYear) - firstYear);
    case Column::Days:
        return static_cast<NSInteger>(objc::daysFromCivil(std::clamp(time.year, firstDayYear, lastDayYear), time.month, time.day) - firstDay());
    case Column::Hour:
        return time.hour;
    case Column::Minute:
        // Rounds down to a row: at 10:47 with an interval of 15 this is row 3, shown as 45.
        return time.minute / m_minuteInterval;
    case Column::CountHours:
        return static_cast<NSInteger>(countMinutes / 60);
    case Column::CountMinutes:
        return static_cast<NSInteger>((countMinutes % 60) / m_minuteInterval);
    }
    return 0;
}

void UIDatePicker::showValue(bool animated)
{
    auto list = columns();
    for (size_t i = 0; i < m_wheels.size() && i < list.size(); ++i) {
        // A wheel already on its row is left untouched.
        if (m_wheels[i]->selectedRow() != rowFor(list[i]))
            m_wheels[i]->selectRow(rowFor(list[i]), animated);
    }
}

NSInteger UIDatePicker::numberOfRowsInWheel(UIPickerTable* wheel)
{
    switch (columnOf(wheel)) {
    case Column::Month:
        return 12;
    case Column::Day:
        // The day wheel has 31 rows whatever the month; `wheelDidSettle` corrects a day the month
        // lacks.
        return 31;
    case Column::Year:
        return static_cast<NSInteger>(lastYear - firstYear + 1);
    case Column::Days:
        // Both end days count, hence the added 1: 73414 rows from 1900 to 2100.
        return static_cast<NSInteger>(objc::daysFromCivil(lastDayYear, 12, 31) - firstDay() + 1);
    case Column::Hour:
    case Column::CountHours:
        return 24;
    case Column::Minute:
    case Column::CountMinutes:
        return 60 / m_minuteInterval;
    }
    return 0;
}

void UIDatePicker::configureCell(UIPickerTable* wheel, UIPickerTableViewCell* cell, NSInteger row)
{
    Column column = columnOf(wheel);
    std::string title;
    switch (column) {
    case Column::Month:
        title = monthNames[std::clamp<NSInteger>(row, 0, 11)];
        break;
    case Column::Day:
        title = std::to_string(row + 1);
        break;
    case Column::Year:
        title = std::to_string(firstYear + row);
        break;
    case Column::Days: {
        // The row is a civil day already, so it is split as midnight without any zone offset,
        // which could move it to a neighbouring day.
        objc::CivilTime day = objc::civilFromMilliseconds((firstDay() + row) * millisecondsPerDay);
        // Weekday and month count from 1, with Sunday as 1, while the name tables start at 0.
        title = std::string(shortWeekdays[day.weekday - 1]) + " " + shortMonths[day.month - 1] + " " + std::to_string(day.day);
        break;
    }
    case Column::Hour:
        title = std::to_string(row);
        break;
    case Column::Minute:
        title = twoDigits(row * m_minuteInterval);
        break;
    case Column::CountHours:
        title = std::to_string(row) + (row == 1 ? " hour" : " hours");
        break;
    case Column::CountMinutes:
        title = std::to_string(row * m_minuteInterval) + " min";
        break;
    }
    bool weekDay = column == Column::Days;
    auto* content = objc_cast<UIDatePickerContentView>(cell->contentView());
    // A cell's content view is reused when its class suits the column. It is replaced when
    // missing, or when a day cell would show a plain view or the reverse.
    if (!content || content->isKindOf<UIDatePickerWeekMonthDayView>() != weekDay) {
        Ref<UIDatePickerContentView> view = weekDay ? make<UIDatePickerWeekMonthDayView>() : make<UIDatePickerContentView>();
        cell->setContentView(view.get());
        content = view.get();
    }
    content->setTitle(title);
}

void UIDatePicker::wheelDidSettle(UIPickerTable*, NSInteger)
{
    // Action handlers run before this method ends and may release the picker, so it is held until
    // then.
    KeepAlive keep(this);
    auto list = columns();
    if (m_mode == UIDatePickerModeCountDownTimer) {
        NSTimeInterval before = m_countDownDuration;
        // Wheel 0 holds hours and wheel 1 minute steps: rows 1 and 3 with an interval of 5 make 75
        // minutes, or 4500 s.
        double minutes = 60.0 * static_cast<double>(m_wheels[0]->selectedRow()) + static_cast<double>(m_wheels[1]->selectedRow() * m_minuteInterval);
        setCountDownDuration(minutes * 60);
        if (m_countDownDuration != before)
            sendActionsForControlEvents(UIControlEventValueChanged);
        return;
    }
    // Starting from the current date keeps the fields that have no wheel, such as the calendar day
    // in time mode and the seconds.
    objc::CivilTime time = civil(m_date.get());
    // Every wheel is read, not just the one that settled. The day is limited only after the loop,
    // because the year wheel comes after the day wheel: 31 January turned to February 2023 gives
    // the 28th.
    for (size_t i = 0; i < m_wheels.size() && i < list.size(); ++i) {
        NSInteger row = m_wheels[i]->selectedRow();
        switch (list[i]) {
        case Column::Month:
            time.month = static_cast<int>(row + 1);
            break;
        case Column::Day:
            time.day = static_cast<int>(row + 1);
            break;
        case Column::Year:
            time.year = firstYear + row;
            break;
        case Column::Days: {
            objc::CivilTime day = objc::civilFromMilliseconds((firstDay() + row) * millisecondsPerDay);
            time.year = day.year;
            time.month = day.month;
            time.day = day.day;
            break;
        }
        case Column::Hour:
            time.hour = static_cast<int>(row);
            break;
        case Column::Minute:
            time.minute = static_cast<int>(row * m_minuteInterval);
            break;
        default:
            break;
        }
    }
    // The 31st of a shorter month is its last day.
    time.day = std::min(time.day, objc::daysInMonth(time.year, time.month));
    Ref<NSDate> chosen = clamped(dateFrom(time));
    // Compared before the stored date is replaced. With the date at the maximum, turning a wheel
    // past it clamps to the same date, so the wheel turns back and no action is sent.
    bool changed = !chosen->isEqualToDate(m_date.get());
    m_date = chosen;
    // Wheels that went past a bound, or to a day the month lacks, turn back.
    showValue(true);
    if (changed)
        sendActionsForControlEvents(UIControlEventValueChanged);
}

CGSize UIDatePicker::sizeThatFits(CGSize) const
{
    return defaultSize;
}

// Divides the width by share. At 320 points the date-and-time wheels get 160, 80 and 80 (shares 2,
// 1, 1); in date mode the total is 4.4, so the month gets about 145.
void UIDatePicker::layoutSubviews()
{
    CGRect bounds = this->bounds();
    auto list = columns();
    std::vector<CGFloat> shares;
    for (Column column : list)
        shares.push_back(column == Column::Month || column == Column::Days ? 2 : column == Column::Year ? 1.4 : 1);
    CGFloat total = 0;
    for (CGFloat share : shares)
        total += share;
    CGFloat x = bounds.origin.x;
    for (size_t i = 0; i < m_wheels.size() && i < shares.size(); ++i) {
        CGFloat width = bounds.size.width * shares[i] / total;
        m_wheels[i]->setFrame(CGRectMake(x, bounds.origin.y, width, bounds.size.height));
        x += width;
    }
}

namespace {

using SetDate = void (UIDatePicker::*)(NSDate*);
using SetDateAnimated = void (UIDatePicker::*)(NSDate*, bool);

}

// `setDate` is overloaded, so the casts choose which version backs the property and which the
// animated method.
void UIDatePicker::describe(objc::ClassBuilder<UIDatePicker>& b)
{
    b.property<&UIDatePicker::datePickerMode, &UIDatePicker::setDatePickerMode>("datePickerMode");
    b.property<&UIDatePicker::date, static_cast<SetDate>(&UIDatePicker::setDate)>("date");
    b.property<&UIDatePicker::minimumDate, &UIDatePicker::setMinimumDate>("minimumDate");
    b.property<&UIDatePicker::maximumDate, &UIDatePicker::setMaximumDate>("maximumDate");
    b.property<&UIDatePicker::minuteInterval, &UIDatePicker::setMinuteInterval>("minuteInterval");
    b.property<&UIDatePicker::countDownDuration, &UIDatePicker::setCountDownDuration>("countDownDuration");
    b.property<&UIDatePicker::timeZone, &UIDatePicker::setTimeZone>("timeZone");
    b.method<static_cast<SetDateAnimated>(&UIDatePicker::setDate)>("setDate:animated:");
}
