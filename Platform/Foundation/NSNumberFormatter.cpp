/*
 * Converts numbers to text and back by working on strings of decimal digits. For writing,
 * stringFromNumber turns the number into a Decimal through decimalOfInteger or decimalOfFloating,
 * and render rounds, pads and groups those digits. For reading, numberFromString trims blanks, has
 * normalise check the grammar and strip the grouping, and gives the plain text to from_chars. Both
 * conversions copy the settings once under the lock and then work on the copy, so a setter called
 * meanwhile cannot mix old and new values. setNumberStyle overwrites the digit counts and the
 * grouping, so it has to come before the setters that refine them.
 */
#include "NSNumberFormatter.h"

#include "ClassBuilder.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

OBJC_IMPLEMENT_CLASS(NSNumberFormatter)

namespace {

// Digit counts beyond this say nothing about a double.
constexpr NSUInteger kDigitLimit = 340;

bool isIntegerType(const NSNumber* number)
{
    // Only the first character of the type encoding counts. 'B' is in the list, so such booleans
    // take the integer path.
    return std::strchr("cCsSiIlLqQB", number->objCType()[0]) != nullptr;
}

bool isUnsignedType(const NSNumber* number)
{
    // These types have to be read through unsignedLongLongValue: a 64-bit value above the signed
    // maximum would come out negative through longLongValue.
    return std::strchr("CSILQ", number->objCType()[0]) != nullptr;
}

// A decimal as digits with the decimal point after `point` of them (point may
// lie outside the digits: 0.05 is "5" with point -1).
struct Decimal {
    std::string digits;
    // The value is 0.digits times ten to the power of point: 12.5 is "125" with point 2.
    long long point { 0 };
    bool negative { false };
};

Decimal decimalOfInteger(unsigned long long magnitude, bool negative)
{
    Decimal decimal;
    decimal.digits = std::to_string(magnitude);
    // An integer has its point after its last digit, so 120 is "120" with point 3 and zero is "0"
    // with point 1.
    decimal.point = static_cast<long long>(decimal.digits.size());
    decimal.negative = negative;
    return decimal;
}

// The shortest digits that read back as the same value.
template<typename F>
Decimal decimalOfFloating(F value)
{
    Decimal decimal;
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    decimal.negative = std::signbit(value);
    // The shortest scientific form of a double takes at most 24 characters, so the conversion
    // cannot run out of room.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    size_t exponentAt = text.find('e');
    // 1234.5 arrives as "1.2345e+03": the mantissa gives the digits "12345", and exponent 3 gives
    // point 4, because one digit stands before the mantissa's own point.
    for (char c : text.substr(0, exponentAt)) {
        if (c != '.')
            decimal.digits += c;
    }
    int exponent = 0;
    // from_chars reads a leading minus but refuses a leading plus, so the plus is cut off first.
    std::string_view exponentText = text.substr(exponentAt + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    decimal.point = exponent + 1;
    return decimal;
}

// The digits hold a magnitude, so rounding "up" here means away from zero. That is why ceiling
// raises only positive numbers and floor only negative ones.
bool roundsUp(NSNumberFormatterRoundingMode mode, bool negative, char lastKept, char firstDropped, bool restNonZero)
{
    bool anyDropped = firstDropped != '0' || restNonZero;
    switch (mode) {
    case NSNumberFormatterRoundCeiling:
        return anyDropped && !negative;
    case NSNumberFormatterRoundFloor:
        return anyDropped && negative;
    case NSNumberFormatterRoundDown:
        return false;
    case NSNumberFormatterRoundUp:
        return anyDropped;
    case NSNumberFormatterRoundHalfDown:
        return firstDropped > '5' || (firstDropped == '5' && restNonZero);
    case NSNumberFormatterRoundHalfUp:
        return firstDropped >= '5';
    case NSNumberFormatterRoundHalfEven:
        // Anything but an exact half rounds to the nearer side; only a true tie goes on to the
        // even rule.
        if (firstDropped != '5' || restNonZero)
            return firstDropped >= '5';
        // A tie goes to the even neighbour: 2.5 keeps its 2, while 3.5 becomes 4.
        return (lastKept - '0') % 2 == 1;
    }
    return false;
}

std::string render(Decimal decimal, const NSNumberFormatter::Settings& settings)
{
    // The maximum wins when the minimum is larger. Limiting both also bounds the padding and keeps
    // the sum for `keep` from overflowing.
    NSUInteger maximumFraction = std::min(settings.maximumFractionDigits, kDigitLimit);
    NSUInteger minimumFraction = std::min(std::min(settings.minimumFractionDigits, kDigitLimit), maximumFraction);
    // Zeros are put in until the point touches the digits: 0.05, "5" with point -1, becomes "05"
    // with point 0.
    if (decimal.point < 0) {
        decimal.digits.insert(0, static_cast<size_t>(-decimal.point), '0');
        decimal.point = 0;
    }
    // One leading zero gives a carry somewhere to go.
    decimal.digits.insert(0, 1, '0');
    decimal.point += 1;
    // The point is at least 1 by now, so `keep` is too, and reading the digit at keep - 1 stays in
    // range.
    size_t keep = static_cast<size_t>(decimal.point) + maximumFraction;
    if (keep < decimal.digits.size()) {
        char firstDropped = decimal.digits[keep];
        bool restNonZero = decimal.digits.find_first_not_of('0', keep + 1) != std::string::npos;
        // The carry runs left over nines. 9.99 with one fraction digit is "0999" here with keep 3:
        // both kept nines turn to 0, the leading zero turns to 1, and the cut leaves "100", which
        // is 10.0.
        if (roundsUp(settings.roundingMode, decimal.negative, decimal.digits[keep - 1], firstDropped, restNonZero)) {
            size_t at = keep;
            while (at > 0 && decimal.digits[at - 1] == '9')
                decimal.digits[--at] = '0';
            if (at > 0)
                ++decimal.digits[at - 1];
        }
        decimal.digits.resize(keep);
    }
    // A large double can have fewer digits than its integer part needs: 1e21 is just "1" with
    // point 22, and the missing places are filled with zeros.
    if (decimal.digits.size() < static_cast<size_t>(decimal.point))
        decimal.digits.append(static_cast<size_t>(decimal.point) - decimal.digits.size(), '0');

    std::string integer = decimal.digits.substr(0, static_cast<size_t>(decimal.point));
    std::string fraction = decimal.digits.substr(static_cast<size_t>(decimal.point));
    // When the integer part is all zeros the search gives npos, and the min turns that into
    // erasing everything. The padding below then decides how many zeros show, so a minimum of 0
    // writes 0.5 as ".5".
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    NSUInteger minimumInteger = std::min(settings.minimumIntegerDigits, kDigitLimit);
    if (integer.size() < minimumInteger)
        integer.insert(0, minimumInteger - integer.size(), '0');
    // Only zeros beyond the minimum go: 1.50 becomes "1.5" with a minimum of 0 or 1 and stays
    // "1.50" with 2.
    while (fraction.size() > minimumFraction && fraction.back() == '0')
        fraction.pop_back();
    if (fraction.size() < minimumFraction)
        fraction.append(minimumFraction - fraction.size(), '0');

    std::string out = decimal.negative ? "-" : "";
    for (size_t i = 0; i < integer.size(); ++i) {
        // A comma goes before a digit when the digits from there to the end are a multiple of
        // three: 1234567 gets one at i = 1 and one at i = 4. Padding zeros are grouped too.
        if (settings.usesGroupingSeparator && i > 0 && (integer.size() - i) % 3 == 0)
            out += ',';
        out += integer[i];
    }
    if (!fraction.empty())
        out += "." + fraction;
    return out;
}

bool isBlankAt(std::string_view text, size_t at, size_t& length)
{
    if (at < text.size() && (text[at] == ' ' || text[at] == '\t')) {
        length = 1;
        return true;
    }
    // This is the no-break space in UTF-8, two bytes long. substr throws when `at` lies past the
    // end, so callers must keep it within the text.
    if (text.substr(at, 2) == "\xC2\xA0") {
        length = 2;
        return true;
    }
    return false;
}

std::string_view trimBlanks(std::string_view text)
{
    size_t length = 0;
    while (isBlankAt(text, 0, length))
        text.remove_prefix(length);
    // From the end the no-break space has to match as a pair, since its last byte alone may belong
    // to another character.
    while (!text.empty()) {
        if (text.back() == ' ' || text.back() == '\t')
            text.remove_suffix(1);
        else if (text.size() >= 2 && text.substr(text.size() - 2) == "\xC2\xA0")
            text.remove_suffix(2);
        else
            break;
    }
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the number's grammar into plain "-123.45e6" text for from_chars.
bool normalise(std::string_view text, bool grouping, std::string& plain, bool& whole)
{
    // When this returns false, `plain` may hold part of the number and must not be used. `whole`
    // stays true only without a point and without an exponent.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // A plus is dropped because from_chars does not accept one at the start.
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    size_t integerDigits = 0;
    size_t groupDigits = 0;
    bool grouped = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (isDigit(c)) {
            plain += c;
            ++integerDigits;
            ++groupDigits;
        } else if (c == ',' && grouping) {
            // The first group has one to three digits, every later one three.
            if (groupDigits == 0 || groupDigits > 3 || (grouped && groupDigits != 3))
                return false;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    // The loop checks a group only when a comma follows it, so the last one is checked here:
    // "10,00" ends with two digits and fails.
    if (grouped && groupDigits != 3)
        return false;
    size_t fractionDigits = 0;
    whole = true;
    if (i < text.size() && text[i] == '.') {
        whole = false;
        plain += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i) {
            plain += text[i];
            ++fractionDigits;
        }
    }
    // At least one digit is needed on either side of the point, which refuses an empty text, "-"
    // and ".".
    if (integerDigits + fractionDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        whole = false;
        plain += 'e';
        ++i;
        // Here a plus can stay, as from_chars takes one inside an exponent.
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i, ++exponentDigits)
            plain += text[i];
        if (exponentDigits == 0)
            return false;
    }
    // Text left over after the number makes the whole reading fail.
    return i == text.size();
}

}

NSNumberFormatterStyle NSNumberFormatter::numberStyle() const
{
    std::lock_guard lock(m_mutex);
    return m_settings.style;
}

void NSNumberFormatter::setNumberStyle(NSNumberFormatterStyle style)
{
    std::lock_guard lock(m_mutex);
    m_settings.style = style;
    // Every style but the decimal one gets no fraction and no grouping. The rounding mode is left
    // as it was.
    bool decimal = style == NSNumberFormatterDecimalStyle;
    m_settings.maximumFractionDigits = decimal ? 3 : 0;
    m_settings.minimumFractionDigits = 0;
    m_settings.minimumIntegerDigits = 1;
    m_settings.usesGroupingSeparator = decimal;
}

// The setters store what they are given; limits, and a minimum above the maximum, are dealt with
// in render.
#define NUMBER_FORMATTER_SETTING(Type, getter, setter, field) \
    Type NSNumberFormatter::getter() const                    \
    {                                                         \
        std::lock_guard lock(m_mutex);                        \
        return m_settings.field;                              \
    }                                                         \
    void NSNumberFormatter::setter(Type value)                \
    {                                                         \
        std::lock_guard lock(m_mutex);                        \
        m_settings.field = value;                             \
    }

NUMBER_FORMATTER_SETTING(NSUInteger, maximumFractionDigits, setMaximumFractionDigits, maximumFractionDigits)
NUMBER_FORMATTER_SETTING(NSUInteger, minimumFractionDigits, setMinimumFractionDigits, minimumFractionDigits)
NUMBER_FORMATTER_SETTING(NSUInteger, minimumIntegerDigits, setMinimumIntegerDigits, minimumIntegerDigits)
NUMBER_FORMATTER_SETTING(bool, usesGroupingSeparator, setUsesGroupingSeparator, usesGroupingSeparator)
NUMBER_FORMATTER_SETTING(NSNumberFormatterRoundingMode, roundingMode, setRoundingMode, roundingMode)
#undef NUMBER_FORMATTER_SETTING

Ref<NSLocale> NSNumberFormatter::locale() const
{
    std::lock_guard lock(m_mutex);
    // Without a locale of its own the formatter asks for the current one at each call and does not
    // keep it.
    return m_locale ? m_locale : NSLocale::currentLocale();
}

void NSNumberFormatter::setLocale(NSLocale* locale)
{
    std::lock_guard lock(m_mutex);
    m_locale = Ref<NSLocale>(locale);
}

NSNumberFormatter::Settings NSNumberFormatter::settings() const
{
    // The mutex is not recursive, so this must not be called by code that already holds it.
    std::lock_guard lock(m_mutex);
    return m_settings;
}

Ref<NSNumber> NSNumberFormatter::numberFromString(std::string_view text) const
{
    Settings current = settings();
    std::string plain;
    bool whole = false;
    if (!normalise(trimBlanks(text), current.usesGroupingSeparator, plain, whole))
        return nullptr;
    const char* end = plain.data() + plain.size();
    // A whole number too large for long long falls through to the double path: 9223372036854775808
    // comes back as a double.
    if (whole) {
        long long integer = 0;
        auto result = std::from_chars(plain.data(), end, integer);
        if (result.ec == std::errc() && result.ptr == end)
            return NSNumber::numberWith(integer);
    }
    double value = 0;
    auto result = std::from_chars(plain.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return nullptr;
    return NSNumber::numberWith(value);
}

std::string NSNumberFormatter::stringFromNumber(const NSNumber* number) const
{
    if (!number)
        return {};
    Settings current = settings();
    if (isIntegerType(number)) {
        if (isUnsignedType(number))
            return render(decimalOfInteger(number->unsignedLongLongValue(), false), current);
        long long value = number->longLongValue();
        // The negation is done unsigned because the lowest long long has no positive counterpart;
        // this way it gives 9223372036854775808.
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
        return render(decimalOfInteger(magnitude, value < 0), current);
    }
    double value = number->doubleValue();
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-∞" : "∞";
    // A float has to be narrowed again before its digits are taken: 0.1f gives "0.1", but widened
    // to double it gives 0.10000000149011612.
    if (number->objCType()[0] == 'f')
        return render(decimalOfFloating(static_cast<float>(value)), current);
    return render(decimalOfFloating(value), current);
}

std::string NSNumberFormatter::localizedStringFromNumber(const NSNumber* number, NSNumberFormatterStyle style)
{
    // A fresh formatter for each call shares no settings with others and rounds half-even.
    auto formatter = make<NSNumberFormatter>();
    formatter->setNumberStyle(style);
    return formatter->stringFromNumber(number);
}

void NSNumberFormatter::describe(objc::ClassBuilder<NSNumberFormatter>& builder)
{
    builder.getter<&NSNumberFormatter::maximumFractionDigits>("maximumFractionDigits");
    builder.getter<&NSNumberFormatter::minimumFractionDigits>("minimumFractionDigits");
}
