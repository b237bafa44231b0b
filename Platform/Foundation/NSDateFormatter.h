#pragma once

#include "NSDate.h"
#include "NSLocale.h"
#include "NSTimeZone.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum NSDateFormatterStyle : NSUInteger {
    NSDateFormatterNoStyle = 0,
    NSDateFormatterShortStyle = 1,
    NSDateFormatterMediumStyle = 2,
    NSDateFormatterLongStyle = 3,
    NSDateFormatterFullStyle = 4,
};

// Dates to text and back with Unicode date patterns, in the Gregorian
// calendar and with en_US names whatever the locale.
//
// Pattern letters: G y M L d D E e c a h H k K m s S A z Z x X O, in the
// usual counts; text in single quotes is literal ("''" is a quote); other
// letters and characters are literal too.
//
// Parsing reads the whole text or nothing: every literal must match exactly,
// numbers may have fewer digits than the letters (unless two numeric fields
// abut, then each takes exactly its count), names are matched regardless of
// case, fields out of range (month 13, February 30, hour 24 with "HH") give
// nil. Missing fields default to 1970-01-01 00:00:00.000. A "yy" year of two
// digits lands within 80 years before and 20 after now.
//
// Without a time zone of its own the formatter uses the default time zone at
// each use. An instance is not meant for concurrent use: configure it, then
// convert. It holds no thread-bound state, and an internal lock keeps a
// concurrent use from corrupting it.
class NSDateFormatter : public NSObject {
    OBJC_CLASS(NSDateFormatter, NSObject)
public:
    NSDateFormatter() = default;

    std::string dateFormat() const;
    // Overrides the styles.
    void setDateFormat(std::string_view pattern);
    NSDateFormatterStyle dateStyle() const;
    NSDateFormatterStyle timeStyle() const;
    // Replace the pattern with the current locale's pattern for the styles.
    void setDateStyle(NSDateFormatterStyle style);
    void setTimeStyle(NSDateFormatterStyle style);

    // Nil: the default time zone, looked up at each use.
    Ref<NSTimeZone> timeZone() const;
    void setTimeZone(NSTimeZone* zone);
    Ref<NSLocale> locale() const;
    void setLocale(NSLocale* locale);
    Ref<NSCalendar> calendar() const;
    // Only the Gregorian calendar exists; nil restores it.
    void setCalendar(NSCalendar* calendar);

    // Empty for a nil date.
    std::string stringFromDate(const NSDate* date) const;
    // Nil unless the whole text matches the pattern. Never throws.
    Ref<NSDate> dateFromString(std::string_view text) const;

    static std::string localizedStringFromDate(const NSDate* date, NSDateFormatterStyle dateStyle, NSDateFormatterStyle timeStyle);

    static void describe(objc::ClassBuilder<NSDateFormatter>& builder);

    struct Token {
        char letter { 0 }; // 0 for literal text
        int count { 0 };
        std::string literal;
    };
    using Pattern = std::vector<Token>;

private:
    struct Snapshot {
        std::shared_ptr<const Pattern> pattern;
        Ref<NSTimeZone> zone;
    };
    Snapshot snapshot() const;
    void applyStyles();

    mutable std::mutex m_mutex;
    std::string m_format;
    std::shared_ptr<const Pattern> m_pattern { std::make_shared<Pattern>() };
    NSDateFormatterStyle m_dateStyle { NSDateFormatterNoStyle };
    NSDateFormatterStyle m_timeStyle { NSDateFormatterNoStyle };
    Ref<NSTimeZone> m_timeZone;
    Ref<NSLocale> m_locale;
    Ref<NSCalendar> m_calendar;
};
