#pragma once

#include "NSString.h"

#include <string>
#include <string_view>

// A locale by identifier only. Every locale formats as en_US does (ASCII
// digits, English month and day names, "." and ","); the identifier is kept
// so that callers can tell them apart.
class NSLocale : public NSObject {
    OBJC_CLASS(NSLocale, NSObject)
public:
    explicit NSLocale(std::string identifier = "en_US")
        : m_identifier(std::move(identifier))
    {
    }
    // "en_US" (the device's locale as the agent sees it).
    static Ref<NSLocale> currentLocale();
    static Ref<NSLocale> autoupdatingCurrentLocale() { return currentLocale(); }
    static Ref<NSLocale> systemLocale();
    static Ref<NSLocale> localeWithLocaleIdentifier(std::string_view identifier) { return make<NSLocale>(std::string(identifier)); }

    const std::string& localeIdentifier() const { return m_identifier; }
    bool isPOSIX() const { return m_identifier == "en_US_POSIX"; }
    std::string decimalSeparator() const { return "."; }
    std::string groupingSeparator() const { return ","; }

    std::string description() const override { return m_identifier; }
    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;

    static void describe(objc::ClassBuilder<NSLocale>& builder);

private:
    std::string m_identifier;
};

inline constexpr const char* NSCalendarIdentifierGregorian = "gregorian";
inline constexpr const char* NSGregorianCalendar = NSCalendarIdentifierGregorian;

// Only the Gregorian calendar exists (proleptic, as the formatter computes).
class NSCalendar : public NSObject {
    OBJC_CLASS(NSCalendar, NSObject)
public:
    NSCalendar() = default;
    static Ref<NSCalendar> currentCalendar() { return make<NSCalendar>(); }
    // Nil for any calendar but the Gregorian one.
    static Ref<NSCalendar> calendarWithIdentifier(std::string_view identifier);

    std::string calendarIdentifier() const { return NSCalendarIdentifierGregorian; }

    std::string description() const override { return calendarIdentifier(); }
    bool isEqual(const NSObject* other) const override { return objc_cast<NSCalendar>(const_cast<NSObject*>(other)) != nullptr; }
    size_t hash() const override { return 1; }
};
