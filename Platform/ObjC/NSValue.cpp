#include "NSValue.h"

#include "ClassBuilder.h"

#include <cmath>
#include <functional>

OBJC_IMPLEMENT_CLASS(NSValue)
OBJC_IMPLEMENT_CLASS(NSNumber)
OBJC_IMPLEMENT_CLASS(NSBooleanNumber)

NSValue::NSValue(const void* bytes, size_t size, const std::string* type)
    : m_type(type)
    , m_size(size)
{
    if (size > sizeof(m_inline))
        m_heap = new unsigned char[size];
    std::memcpy(const_cast<unsigned char*>(this->bytes()), bytes, size);
}

NSValue::~NSValue()
{
    if (m_size > sizeof(m_inline))
        delete[] m_heap;
}

std::string NSValue::description() const
{
    static const char digits[] = "0123456789abcdef";
    std::string hex = "<";
    const unsigned char* data = bytes();
    for (size_t i = 0; i < m_size; ++i) {
        if (i && i % 4 == 0)
            hex += ' ';
        hex += digits[data[i] >> 4];
        hex += digits[data[i] & 15];
    }
    return hex + ">";
}

bool NSValue::isEqual(const NSObject* other) const
{
    auto* value = objc_cast<NSValue>(const_cast<NSObject*>(other));
    return value && !value->isKindOf<NSNumber>() && value->m_type == m_type && value->m_size == m_size && std::memcmp(value->bytes(), bytes(), m_size) == 0;
}

size_t NSValue::hash() const
{
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes()), m_size));
}

namespace {

template<typename T>
T readAs(const NSValue& box)
{
    T value {};
    std::memcpy(&value, box.bytes(), std::min(sizeof(T), box.size()));
    return value;
}

}

Ref<NSNumber> NSNumber::numberWithBool(bool value)
{
    static NSBooleanNumber* yes = make<NSBooleanNumber>(true).leak();
    static NSBooleanNumber* no = make<NSBooleanNumber>(false).leak();
    return Ref<NSNumber>(value ? yes : no);
}

bool NSNumber::isBoolean() const
{
    return hasEncoding('B');
}

bool NSNumber::isFloatingPoint() const
{
    return hasEncoding('f') || hasEncoding('d');
}

long long NSNumber::longLongValue() const
{
    switch ((*m_type)[0]) {
    case 'B':
        return readAs<bool>(*this);
    case 'c':
        return readAs<signed char>(*this);
    case 'C':
        return readAs<unsigned char>(*this);
    case 's':
        return readAs<short>(*this);
    case 'S':
        return readAs<unsigned short>(*this);
    case 'i':
        return readAs<int>(*this);
    case 'I':
        return readAs<unsigned>(*this);
    case 'q':
        return readAs<long>(*this);
    case 'Q':
        return static_cast<long long>(readAs<unsigned long>(*this));
    case 'f':
    case 'd': {
        double d = doubleValue();
        if (std::isnan(d))
            return 0;
        if (d >= 9.2233720368547758e18)
            return std::numeric_limits<long long>::max();
        if (d <= -9.2233720368547758e18)
            return std::numeric_limits<long long>::min();
        return static_cast<long long>(d);
    }
    }
    return 0;
}

unsigned long long NSNumber::unsignedLongLongValue() const
{
    if (hasEncoding('Q'))
        return readAs<unsigned long>(*this);
    return static_cast<unsigned long long>(longLongValue());
}

double NSNumber::doubleValue() const
{
    if (hasEncoding('f'))
        return readAs<float>(*this);
    if (hasEncoding('d'))
        return readAs<double>(*this);
    if (hasEncoding('Q'))
        return static_cast<double>(readAs<unsigned long>(*this));
    return static_cast<double>(longLongValue());
}

bool NSNumber::boolValue() const
{
    return isFloatingPoint() ? doubleValue() != 0 : unsignedLongLongValue() != 0;
}

std::string NSNumber::stringValue() const
{
    if (isFloatingPoint())
        return objc::format(hasEncoding('f') ? "%.7g" : "%.17g", doubleValue());
    if (hasEncoding('Q'))
        return std::to_string(unsignedLongLongValue());
    return std::to_string(longLongValue());
}

NSComparisonResult NSNumber::compare(const NSNumber* other) const
{
    if (!other)
        return NSOrderedDescending;
    if (isFloatingPoint() || other->isFloatingPoint()) {
        double a = doubleValue(), b = other->doubleValue();
        // Not-a-number sorts first and equals only itself: otherwise it would
        // equal every number, whatever their hashes.
        if (std::isnan(a) || std::isnan(b))
            return std::isnan(a) == std::isnan(b) ? NSOrderedSame : std::isnan(a) ? NSOrderedAscending : NSOrderedDescending;
        return a < b ? NSOrderedAscending : a > b ? NSOrderedDescending : NSOrderedSame;
    }
    if (hasEncoding('Q') || other->hasEncoding('Q')) {
        bool aNegative = !hasEncoding('Q') && longLongValue() < 0;
        bool bNegative = *other->m_type != "Q" && other->longLongValue() < 0;
        if (aNegative != bNegative)
            return aNegative ? NSOrderedAscending : NSOrderedDescending;
        unsigned long long a = unsignedLongLongValue(), b = other->unsignedLongLongValue();
        return a < b ? NSOrderedAscending : a > b ? NSOrderedDescending : NSOrderedSame;
    }
    long long a = longLongValue(), b = other->longLongValue();
    return a < b ? NSOrderedAscending : a > b ? NSOrderedDescending : NSOrderedSame;
}

bool NSNumber::isEqual(const NSObject* other) const
{
    auto* number = objc_cast<NSNumber>(const_cast<NSObject*>(other));
    return number && compare(number) == NSOrderedSame;
}

size_t NSNumber::hash() const
{
    double value = doubleValue();
    return std::isnan(value) ? 0x7ff8 : std::hash<double>()(value);
}
