/*
 * Hands out shared locale objects that live until the process ends, compares and hashes locales by
 * identifier alone, and makes a calendar for the Gregorian identifier only.
 */
#include "NSLocale.h"

#include "ClassBuilder.h"

#include <functional>

OBJC_IMPLEMENT_CLASS(NSLocale)
OBJC_IMPLEMENT_CLASS(NSCalendar)

Ref<NSLocale> NSLocale::currentLocale()
{
    static NSLocale* current = make<NSLocale>("en_US").leak();
    return Ref<NSLocale>(current);
}

Ref<NSLocale> NSLocale::systemLocale()
{
    static NSLocale* system = make<NSLocale>("").leak();
    return Ref<NSLocale>(system);
}

bool NSLocale::isEqual(const NSObject* other) const
{
    auto* locale = objc_cast<NSLocale>(const_cast<NSObject*>(other));
    return locale && locale->m_identifier == m_identifier;
}

// Hashes the same string that isEqual compares, so equal locales fall in the same bucket of a
// hashed collection.
size_t NSLocale::hash() const
{
    return std::hash<std::string>()(m_identifier);
}

void NSLocale::describe(objc::ClassBuilder<NSLocale>& builder)
{
    builder.getter<&NSLocale::localeIdentifier>("localeIdentifier");
}

Ref<NSCalendar> NSCalendar::calendarWithIdentifier(std::string_view identifier)
{
    if (identifier != NSCalendarIdentifierGregorian)
        return nullptr;
    return make<NSCalendar>();
}
