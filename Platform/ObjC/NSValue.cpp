/*
 * Boxes raw bytes together with a pointer to their type encoding, and builds numbers on top that
 * read the bytes back according to that encoding. Comparing and hashing numbers both go through
 * exactValue(), which reduces any encoding to one exact form. Equal numbers of different types
 * therefore compare equal and hash alike, without the rounding a detour through double would bring
 * to large integers.
 */
#include "NSValue.h"

#include "ClassBuilder.h"

#include <bit>
#include <cmath>
#include <cstdint>

OBJC_IMPLEMENT_CLASS(NSValue)
OBJC_IMPLEMENT_CLASS(NSNumber)
OBJC_IMPLEMENT_CLASS(NSBooleanNumber)

NSValue::NSValue(const void* bytes, size_t size, const std::string* type)
    : m_type(type)
    , m_size(size)
{
    // Small values sit inside the object and larger ones on the heap. The size alone tells which,
    // so the destructor has to repeat this same test.
    if (size > sizeof(m_inline))
        m_heap = new unsigned char[size];
    // Comes after the allocation, because bytes() must already lead to the final storage.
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
        // A space goes before every fourth byte but the first: 01 02 03 04 05 prints as <01020304
        // 05>.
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
    // Numbers are refused because NSNumber::isEqual() refuses plain values, and equality has to
    // hold both ways. The encoding is compared by address, not by text, and hash() mixes in that
    // same address.
    return value && !value->isKindOf<NSNumber>() && value->m_type == m_type && value->m_size == m_size && std::memcmp(value->bytes(), bytes(), m_size) == 0;
}

size_t NSValue::hash() const
{
    return objc::hashCombine(objc::keyedHash(objc::HashKind::Value, bytes(), m_size), reinterpret_cast<size_t>(m_type));
}

namespace {

template<typename T>
T readAs(const NSValue& box)
{
    // Copying avoids alignment and aliasing trouble. A box smaller than T leaves the remaining
    // bytes zero.
    T value {};
    std::memcpy(&value, box.bytes(), std::min(sizeof(T), box.size()));
    return value;
}

// A number's value exactly, as numbers compare and hash: a whole number in
// the range the 64-bit integers hold together (a negative one by its two's
// complement bits), a real that no such whole number equals (a fraction, an
// infinity, a real beyond that range), or not a number.
struct ExactValue {
    enum Kind : uint8_t { NotANumber, Whole, Real };
    Kind kind;
    bool negative { false };
    uint64_t bits { 0 };
    double real { 0 };
};

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo64 = 18446744073709551616.0;

ExactValue exactValue(double value)
{
    if (std::isnan(value))
        return { ExactValue::NotANumber };
    // The bounds keep the casts below defined; 2^64 itself no longer fits, so the upper one is
    // exclusive. Negative zero passes as a whole number that is not negative, and so equals 0.
    if (value == std::trunc(value) && value >= -kTwoTo63 && value < kTwoTo64) {
        // Goes through the signed type, since casting a negative double straight to unsigned is
        // undefined. -1.0 gives all bits set.
        if (value < 0)
            return { ExactValue::Whole, true, static_cast<uint64_t>(static_cast<int64_t>(value)) };
        return { ExactValue::Whole, false, static_cast<uint64_t>(value) };
    }
    return { ExactValue::Real, value < 0, 0, value };
}

ExactValue exactValue(const NSNumber& number)
{
    if (number.isFloatingPoint())
        return exactValue(number.doubleValue());
    // Read as unsigned, because values from 2^63 up would turn negative through longLongValue().
    if (number.objCType()[0] == 'Q')
        return { ExactValue::Whole, false, number.unsignedLongLongValue() };
    long long value = number.longLongValue();
    return { ExactValue::Whole, value < 0, static_cast<uint64_t>(value) };
}

int compareWhole(const ExactValue& a, const ExactValue& b)
{
    if (a.negative != b.negative)
        return a.negative ? -1 : 1;
    // Also orders two negatives, since two's complement bits rise with the value: -1 has larger
    // bits than -2.
    return a.bits < b.bits ? -1 : a.bits > b.bits ? 1 : 0;
}

int compareExact(const ExactValue& a, const ExactValue& b)
{
    // Not-a-number sorts first and equals only itself: otherwise it would
    // equal every number, whatever their hashes.
    if (a.kind == ExactValue::NotANumber || b.kind == ExactValue::NotANumber)
        return a.kind == b.kind ? 0 : a.kind == ExactValue::NotANumber ? -1 : 1;
    if (a.kind == ExactValue::Whole && b.kind == ExactValue::Whole)
        return compareWhole(a, b);
    if (a.kind == ExactValue::Real && b.kind == ExactValue::Real)
        return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
    // A real and a whole number are never equal: the real lies beyond the
    // range, or strictly between its floor and the next whole number.
    const ExactValue& real = a.kind == ExactValue::Real ? a : b;
    const ExactValue& whole = a.kind == ExactValue::Real ? b : a;
    // Inside the range the real is a fraction, so its floor decides. 2.5 has floor 2, which is not
    // below 2, so it is greater than 2; against 3 the floor is below, so it is less. -2.5 has
    // floor -3 and is less than -2.
    int realAgainstWhole;
    if (real.real >= kTwoTo64)
        realAgainstWhole = 1;
    else if (real.real < -kTwoTo63)
        realAgainstWhole = -1;
    else
        realAgainstWhole = compareWhole(exactValue(std::floor(real.real)), whole) < 0 ? -1 : 1;
    // The result was worked out for the real against the whole number, so it is negated when the
    // real came second.
    return &real == &a ? realAgainstWhole : -realAgainstWhole;
}

}

Ref<NSNumber> NSNumber::numberWithBool(bool value)
{
    // Two shared objects serve every call. Their first reference is given up for good, so they are
    // never freed.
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
        // Values from 2^63 up come out negative here; unsignedLongLongValue() keeps them.
        return static_cast<long long>(readAs<unsigned long>(*this));
    case 'f':
    case 'd': {
        double d = doubleValue();
        // Casting a not-a-number or an out-of-range double to an integer is undefined, so these
        // become 0 or the nearest limit first. The literal is 2^63 as a double, one past the
        // maximum, hence >=. What remains is cut toward zero: -2.7 gives -2.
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
    // A negative value wraps around: -1 becomes 2^64 - 1.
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
    // Only the integer encodings get here. longLongValue() calls back into this method only for
    // 'f' and 'd', so the two cannot recurse endlessly.
    return static_cast<double>(longLongValue());
}

bool NSNumber::boolValue() const
{
    // Reals are tested as reals, because 0.5 cut to an integer would count as false.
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
    // Null sorts before every number.
    if (!other)
        return NSOrderedDescending;
    int order = compareExact(exactValue(*this), exactValue(*other));
    return order < 0 ? NSOrderedAscending : order > 0 ? NSOrderedDescending : NSOrderedSame;
}

bool NSNumber::isEqual(const NSObject* other) const
{
    auto* number = objc_cast<NSNumber>(const_cast<NSObject*>(other));
    // The encoding plays no part: true, an int 1 and 1.0 are all equal.
    return number && compare(number) == NSOrderedSame;
}

size_t NSNumber::hash() const
{
    ExactValue value = exactValue(*this);
    switch (value.kind) {
    case ExactValue::NotANumber:
        return objc::keyedHash(objc::HashKind::NotANumber, 0);
    case ExactValue::Whole:
        // The sign picks the hash kind because the bits alone are ambiguous: -1 and 2^64 - 1 share
        // the same pattern.
        return objc::keyedHash(value.negative ? objc::HashKind::NegativeInteger : objc::HashKind::Integer, value.bits);
    case ExactValue::Real:
        break;
    }
    // Zero never reaches this point, as both of its signs count as whole, so equal reals have
    // equal bits.
    return objc::keyedHash(objc::HashKind::Real, std::bit_cast<uint64_t>(value.real));
}
