#pragma once

#include "NSDate.h"
#include "UIControl.h"
#include "UIPickerTable.h"

#include <vector>

class NSTimeZone;
class UIPickerTableView;

enum UIDatePickerMode : NSInteger {
    UIDatePickerModeTime = 0,
    UIDatePickerModeDate = 1,
    UIDatePickerModeDateAndTime = 2,
    UIDatePickerModeCountDownTimer = 3,
};

// A date, or a count-down duration, chosen on wheels: month, day and year
// (date mode); day, hour and minute (date and time); hour and minute (time,
// count-down). A wheel that a finger turned and that came to rest sets the
// date (kept between the minimum and the maximum, the wheels turning back
// when needed) and then sends value-changed, once, when the date changed.
// The wheels are "UIPickerTableView"s whose cells show
// "UIDatePickerContentView"s, the day of the date-and-time mode a
// "UIDatePickerWeekMonthDayView". Times are read in `timeZone` (the
// current default zone while nil), on the Gregorian calendar, 24-hour.
class UIDatePicker : public UIControl, public UIPickerTableSource {
    OBJC_CLASS(UIDatePicker, UIControl)
public:
    explicit UIDatePicker(CGRect frame = CGRectZero);

    UIDatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(UIDatePickerMode mode);
    NSDate* date() const { return m_date.get(); }
    // Kept within the minimum and maximum; nil is ignored. Sends nothing.
    void setDate(NSDate* date);
    void setDate(NSDate* date, bool animated);
    NSDate* minimumDate() const { return m_minimumDate.get(); }
    void setMinimumDate(NSDate* date);
    NSDate* maximumDate() const { return m_maximumDate.get(); }
    void setMaximumDate(NSDate* date);
    NSInteger minuteInterval() const { return m_minuteInterval; }
    // 1 to 30 and a divisor of 60; anything else is ignored.
    void setMinuteInterval(NSInteger interval);
    NSTimeInterval countDownDuration() const { return m_countDownDuration; }
    // Whole minutes from 0 to 23:59, on the minute interval.
    void setCountDownDuration(NSTimeInterval duration);
    NSTimeZone* timeZone() const { return m_timeZone.get(); }
    void setTimeZone(NSTimeZone* zone);

    // The wheels, left to right.
    const std::vector<Ref<UIPickerTableView>>& wheels() const { return m_wheels; }

    NSInteger numberOfRowsInWheel(UIPickerTable* wheel) override;
    void configureCell(UIPickerTable* wheel, UIPickerTableViewCell* cell, NSInteger row) override;
    void wheelDidSettle(UIPickerTable* wheel, NSInteger row) override;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

    static constexpr CGSize defaultSize { 320, 216 };
    static void describe(objc::ClassBuilder<UIDatePicker>& builder);

    enum class Column { Month, Day, Year, Days, Hour, Minute, CountHours, CountMinutes };

private:
    std::vector<Column> columns() const;
    Column columnOf(UIPickerTable* wheel) const;
    Ref<NSDate> clamped(Ref<NSDate> date) const;
    objc::CivilTime civil(const NSDate* date) const;
    Ref<NSDate> dateFrom(const objc::CivilTime& time) const;
    NSInteger rowFor(Column column) const;
    void rebuildWheels();
    void showValue(bool animated);

    std::vector<Ref<UIPickerTableView>> m_wheels;
    Ref<NSDate> m_date;
    Ref<NSDate> m_minimumDate;
    Ref<NSDate> m_maximumDate;
    Ref<NSTimeZone> m_timeZone;
    NSTimeInterval m_countDownDuration { 0 };
    NSInteger m_minuteInterval { 1 };
    UIDatePickerMode m_mode { UIDatePickerModeDateAndTime };
};
