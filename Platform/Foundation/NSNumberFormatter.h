#pragma once

#include "NSLocale.h"
#include "NSValue.h"

#include <mutex>
#include <string>
#include <string_view>

enum NSNumberFormatterStyle : NSUInteger {
    NSNumberFormatterNoStyle = 0,
    NSNumberFormatterDecimalStyle = 1,
};

enum NSNumberFormatterRoundingMode : NSUInteger {
    NSNumberFormatterRoundCeiling = 0,
    NSNumberFormatterRoundFloor = 1,
    NSNumberFormatterRoundDown = 2,
    NSNumberFormatterRoundUp = 3,
    NSNumberFormatterRoundHalfEven = 4,
    NSNumberFormatterRoundHalfDown = 5,
    NSNumberFormatterRoundHalfUp = 6,
};

// Numbers to text and back as en_US writes them ("." decimal separator, ","
// grouping by threes), whatever the locale.
//
// Reading (numberFromString) takes the whole text or gives nil: blanks (space,
// tab, no-break space) around the number are ignored, then an optional "+" or
// "-", digits with correctly placed grouping separators (decimal style only:
// "1,000.25", not "10,00"), an optional fraction (".5" and "5." too) and an
// optional exponent ("1E3"). Anything else, an empty text, or a value beyond
// double range gives nil. Whole numbers that fit come back as integers ("q"),
// others as doubles ("d").
//
// Writing (stringFromNumber) starts from the shortest text that reads back as
// the same double, then rounds to maximumFractionDigits (half-even unless set
// otherwise) and groups the integer digits.
//
// Not meant for concurrent use: configure it, then convert; an internal lock
// keeps a concurrent use from corrupting it.
class NSNumberFormatter : public NSObject {
    OBJC_CLASS(NSNumberFormatter, NSObject)
public:
    NSNumberFormatter() = default;

    NSNumberFormatterStyle numberStyle() const;
    // Also resets the digit counts and grouping to the style's own.
    void setNumberStyle(NSNumberFormatterStyle style);
    NSUInteger maximumFractionDigits() const;
    void setMaximumFractionDigits(NSUInteger digits);
    NSUInteger minimumFractionDigits() const;
    void setMinimumFractionDigits(NSUInteger digits);
    NSUInteger minimumIntegerDigits() const;
    void setMinimumIntegerDigits(NSUInteger digits);
    bool usesGroupingSeparator() const;
    void setUsesGroupingSeparator(bool uses);
    NSNumberFormatterRoundingMode roundingMode() const;
    void setRoundingMode(NSNumberFormatterRoundingMode mode);
    std::string decimalSeparator() const { return "."; }
    std::string groupingSeparator() const { return ","; }
    Ref<NSLocale> locale() const;
    void setLocale(NSLocale* locale);

    // Nil unless the whole text reads as a number. Never throws.
    Ref<NSNumber> numberFromString(std::string_view text) const;
    // Empty for nil. "NaN", "∞" and "-∞" for the special values.
    std::string stringFromNumber(const NSNumber* number) const;

    static std::string localizedStringFromNumber(const NSNumber* number, NSNumberFormatterStyle style);

    static void describe(objc::ClassBuilder<NSNumberFormatter>& builder);

    struct Settings {
        NSNumberFormatterStyle style { NSNumberFormatterNoStyle };
        NSUInteger maximumFractionDigits { 0 };
        NSUInteger minimumFractionDigits { 0 };
        NSUInteger minimumIntegerDigits { 1 };
        bool usesGroupingSeparator { false };
        NSNumberFormatterRoundingMode roundingMode { NSNumberFormatterRoundHalfEven };
    };

private:
    Settings settings() const;

    mutable std::mutex m_mutex;
    Settings m_settings;
    Ref<NSLocale> m_locale;
};
