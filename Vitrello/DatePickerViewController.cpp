/*
 * Shows the date of a date picker as text in a label. The picker reports a change through the
 * selector that describe ties to dateWasSet, and viewDidLoad calls that method once itself. Both
 * paths format the date in textForDate, so the first text and the later ones look alike.
 */
#include "DatePickerViewController.h"

#include "ClassBuilder.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(DatePickerViewController)
VITRELLO_SCREEN(DatePickerViewController);

DatePickerViewController::DatePickerViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    setEdgesForExtendedLayout(0);
}

DatePickerViewController::~DatePickerViewController() = default;

void DatePickerViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UIDatePicker");
    // The picker is passed as its own sender, as in a real action, so the label shows the starting
    // date before the user turns a wheel.
    if (m_datePicker)
        dateWasSet(m_datePicker.get());
}

void DatePickerViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_datePicker = nullptr;
    m_lblDateValue = nullptr;
}

std::string DatePickerViewController::textForDate(const NSDate* date)
{
    // A fixed pattern: the Gregorian calendar and the POSIX locale keep the
    // digits and the 24-hour clock the same on every device; the time zone
    // stays the device's own.
    auto formatter = make<NSDateFormatter>();
    formatter->setCalendar(NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian).get());
    formatter->setLocale(NSLocale::localeWithLocaleIdentifier("en_US_POSIX").get());
    formatter->setTimeZone(NSTimeZone::localTimeZone().get());
    // The quotes make the parentheses literal text, and HH counts from 00 to 23: five past two in
    // the afternoon ends in (14:05:00).
    formatter->setDateFormat("yyyy-MM-dd '('HH:mm:ss')'");
    return formatter->stringFromDate(date);
}

void DatePickerViewController::dateWasSet(NSObject* sender)
{
    // A sender of another class casts to null and is ignored, as is a change while no label is
    // connected.
    if (auto* picker = objc_cast<UIDatePicker>(sender); picker && m_lblDateValue)
        m_lblDateValue->setText(textForDate(picker->date()));
}

void DatePickerViewController::describe(objc::ClassBuilder<DatePickerViewController>& b)
{
    b.method<&DatePickerViewController::dateWasSet>("dateWasSet:");
    b.ivar<&DatePickerViewController::m_datePicker>("datePicker");
    b.ivar<&DatePickerViewController::m_lblDateValue>("lblDateValue");
}
