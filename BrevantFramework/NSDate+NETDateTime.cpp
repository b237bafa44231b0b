/*
 * Converts between dates and the agent's fixed text form through one shared formatter, so both
 * directions use the same pattern.
 */
#include "NSDate+NETDateTime.h"

#include "NSLog.h"

Ref<NSDateFormatter> bvNETDateFormatter()
{
    // Callers share this object, so changing a setting on it would change the result for the rest
    // of the process.
    static const Ref<NSDateFormatter> formatter = [] {
        auto made = make<NSDateFormatter>();
        made->setCalendar(NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian).get());
        made->setLocale(NSLocale::localeWithLocaleIdentifier("en_US_POSIX").get());
        // Quoted parts are literal separators; SSS gives three digits of milliseconds.
        made->setDateFormat("yyyy'-'MM'-'dd' 'HH':'mm':'ss.SSS");
        return made;
    }();
    return formatter;
}

Ref<NSDate> bvDateFromNETString(const NSString* text)
{
    if (!text)
        return nullptr;
    Ref<NSDate> date = bvNETDateFormatter()->dateFromString(text->UTF8String());
    if (!date)
        NSLog("Could not parse RFC3339 date: \"%@\" Possible invalid format.", text);
    return date;
}

std::string bvNETStringFromDate(const NSDate* date)
{
    return bvNETDateFormatter()->stringFromDate(date);
}
