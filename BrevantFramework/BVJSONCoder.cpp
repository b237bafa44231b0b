/*
 * Keeps values under keys in a JSON object and reads them back with loose conversion. Each encode
 * asks writableObject for its target and drops the value when there is none; each decode looks its
 * key up through storedValue, and the numeric and boolean ones pass the result to the converters
 * at the top, which turn a missing or unsuitable value into zero or false. jsonForObject and
 * objectOfType handle whole objects: they make a coder and pass it to the object's BVJSONCoding
 * methods, which call back into the encodes and decodes. m_object points either at the coder's own
 * m_owned or at JSON that the caller keeps alive.
 */
#include "BVJSONCoder.h"

#include "BVJSONCoding.h"
#include "BVJSONNumbers.h"
#include "ClassBuilder.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

OBJC_IMPLEMENT_CLASS(BVJSONCoder)

namespace {

std::string_view skipBlanks(std::string_view text)
{
    size_t start = text.find_first_not_of(" \t\n\r\f\v");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The leading decimal number of a text, as the platform's string reads it;
// 0 when the text does not start with one.
double doubleFromText(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // from_chars would also accept "inf", "nan" and a second minus sign; requiring a digit or a
    // point here makes all of these read as 0. Trailing text is harmless: "1.5abc" gives 1.5.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.'))
        return 0;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // from_chars leaves value untouched when out of range, so the matched text has to tell which
    // way it went. "1e-400" has a negative exponent and gives 0, "1e400" gives infinity; without
    // an exponent, the digits before the point decide.
    if (error == std::errc::result_out_of_range) {
        // Too small reads as 0, too large as infinity, as strtod does.
        std::string_view matched(text.data(), end - text.data());
        size_t exponent = matched.find_first_of("eE");
        std::string_view mantissa = matched.substr(0, std::min(exponent, matched.find('.')));
        bool tiny = exponent != std::string_view::npos ? matched.substr(exponent + 1).starts_with('-') : mantissa.find_first_not_of('0') == std::string_view::npos;
        value = tiny ? 0 : HUGE_VAL;
    } else if (error != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

// Reads leading digits only, so "12.9" gives 12 and "abc" gives 0. Results outside the range of
// long are clamped to its nearest end instead of wrapping.
long integerFromText(std::string_view text)
{
    text = skipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error == std::errc::result_out_of_range)
        return negative ? LONG_MIN : LONG_MAX;
    if (error != std::errc())
        return 0;
    // The magnitude of LONG_MIN is one more than LONG_MAX, hence the + 1. Negating while still
    // unsigned avoids signed overflow: with a 64-bit long, "-9223372036854775808" wraps to exactly
    // LONG_MIN.
    if (negative)
        return magnitude > static_cast<unsigned long long>(LONG_MAX) + 1 ? LONG_MIN : static_cast<long>(0 - magnitude);
    return magnitude > static_cast<unsigned long long>(LONG_MAX) ? LONG_MAX : static_cast<long>(magnitude);
}

// As the platform's string reads a boolean: blanks, signs and zeros, then
// Y, y, T, t or a digit 1-9.
bool boolFromText(std::string_view text)
{
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '+' || c == '-' || c == '0')
            continue;
        // The first character that is not skipped decides: "0010" is true because of its 1, "no"
        // is false, and so is "0x1", which stops at the x. Text made of skipped characters only,
        // or empty, is false.
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

long integerFromJSON(const nlohmann::json* value)
{
    if (!value)
        return 0;
    switch (value->type()) {
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return BVLongFromJSONNumber(*value);
    case nlohmann::json::value_t::boolean:
        return value->get<bool>() ? 1 : 0;
    case nlohmann::json::value_t::string:
        return integerFromText(value->get_ref<const std::string&>());
    // JSON null, arrays and objects carry no number.
    default:
        return 0;
    }
}

double doubleFromJSON(const nlohmann::json* value)
{
    if (!value)
        return 0;
    if (value->is_number())
        return value->get<double>();
    if (value->is_boolean())
        return value->get<bool>() ? 1 : 0;
    if (value->is_string())
        return doubleFromText(value->get_ref<const std::string&>());
    return 0;
}

bool boolFromJSON(const nlohmann::json* value)
{
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    // Fractions are tested as doubles, since 0.5 converted to an integer would become 0 and read
    // as false.
    if (value->is_number_float())
        return value->get<double>() != 0;
    // An unsigned value too large for long long changes its value in this conversion but stays
    // nonzero, so the answer holds.
    if (value->is_number())
        return value->get<long long>() != 0;
    if (value->is_string())
        return boolFromText(value->get_ref<const std::string&>());
    return false;
}

// Accepts null and non-objects so that lookups can be chained without checks in between. The
// pointer leads into the object itself and is good only until that member is removed or the object
// goes away.
const nlohmann::json* memberOf(const nlohmann::json* object, std::string_view key)
{
    if (!object || !object->is_object())
        return nullptr;
    auto found = object->find(key);
    return found == object->end() ? nullptr : &*found;
}

}

BVJSONCoder::BVJSONCoder()
    : m_owned(nlohmann::json::object())
    , m_object(&m_owned)
{
}

BVJSONCoder::BVJSONCoder(nlohmann::json* object)
    : m_object(object)
{
}

Ref<BVJSONCoder> BVJSONCoder::coderReadingJSON(const nlohmann::json* object)
{
    // Never written through: every encode checks m_readOnly first.
    auto coder = make<BVJSONCoder>(const_cast<nlohmann::json*>(object));
    // Set before the coder is handed out, so no caller gets a chance to write through it.
    coder->m_readOnly = true;
    return coder;
}

const nlohmann::json& BVJSONCoder::json() const
{
    // One shared null value that lives as long as the program, so the returned reference stays
    // valid even for a coder over nothing.
    static const nlohmann::json nothing;
    return m_object ? *m_object : nothing;
}

const nlohmann::json* BVJSONCoder::storedValue(std::string_view key) const
{
    return memberOf(m_object, key);
}

nlohmann::json* BVJSONCoder::writableObject()
{
    if (m_readOnly || !m_object)
        return nullptr;
    // Has to come before the kind check below, which would refuse a null target. An array or a
    // scalar is left as it is, because indexing it by key would make the JSON library throw.
    if (m_object->is_null())
        *m_object = nlohmann::json::object();
    return m_object->is_object() ? m_object : nullptr;
}

// The object writes its members straight into this coder's object, at the top level and not under
// a key of their own.
void BVJSONCoder::encodeRootObject(NSObject* object)
{
    if (auto* coding = conformsTo<BVJSONCoding>(object))
        coding->encodeWithJSONCoder(this);
}

void BVJSONCoder::encodeInteger(long value, std::string_view key)
{
    if (auto* object = writableObject())
        (*object)[std::string(key)] = value;
}

void BVJSONCoder::encodeCGPoint(CGPoint value, std::string_view key)
{
    // The nested pairs become an object: (3, 4.5) is stored as {"x": 3.0, "y": 4.5}, the member
    // names decodeCGPointForKey looks for.
    if (auto* object = writableObject())
        (*object)[std::string(key)] = { { "x", value.x }, { "y", value.y } };
}

void BVJSONCoder::encodeObject(NSObject* value, std::string_view key)
{
    // Checked before the target is fetched, so a dropped value does not turn a null target into an
    // empty object.
    auto* text = objc_cast<NSString>(value);
    if (!text)
        return;
    if (auto* object = writableObject())
        (*object)[std::string(key)] = text->UTF8String();
}

void BVJSONCoder::encodeBool(bool value, std::string_view key)
{
    if (auto* object = writableObject())
        (*object)[std::string(key)] = value;
}

void BVJSONCoder::encodeJson(nlohmann::json value, std::string_view key)
{
    if (auto* object = writableObject())
        (*object)[std::string(key)] = std::move(value);
}

void BVJSONCoder::encodeDouble(double value, std::string_view key)
{
    if (auto* object = writableObject())
        (*object)[std::string(key)] = value;
}

// Plain widening would store 0.1f as 0.10000000149011612. Printing the float in its shortest form,
// "0.1", and parsing that as a double stores 0.1 instead. If printing fails, the plainly widened
// value is used.
void BVJSONCoder::encodeFloat(float value, std::string_view key)
{
    double widened = value;
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error == std::errc())
        std::from_chars(text, end, widened);
    encodeDouble(widened, key);
}

long BVJSONCoder::decodeIntegerForKey(std::string_view key) const
{
    return integerFromJSON(storedValue(key));
}

CGPoint BVJSONCoder::decodeCGPointForKey(std::string_view key) const
{
    const nlohmann::json* point = storedValue(key);
    // A missing point, or one that is not an object, makes both lookups null and gives (0, 0); a
    // point with only "x" keeps it and gets 0 for y.
    return CGPoint { doubleFromJSON(memberOf(point, "x")), doubleFromJSON(memberOf(point, "y")) };
}

Ref<NSString> BVJSONCoder::decodeObjectForKey(std::string_view key) const
{
    const nlohmann::json* value = storedValue(key);
    // Numbers and booleans are not converted to text: a stored 5 decodes as nil.
    if (!value || !value->is_string())
        return nullptr;
    return NSString::create(value->get<std::string>());
}

bool BVJSONCoder::decodeBoolForKey(std::string_view key) const
{
    return boolFromJSON(storedValue(key));
}

std::optional<nlohmann::json> BVJSONCoder::decodeJsonForKey(std::string_view key) const
{
    const nlohmann::json* value = storedValue(key);
    if (!value)
        return std::nullopt;
    return *value;
}

double BVJSONCoder::decodeDoubleForKey(std::string_view key) const
{
    return doubleFromJSON(storedValue(key));
}

float BVJSONCoder::decodeFloatForKey(std::string_view key) const
{
    double value = decodeDoubleForKey(key);
    // Converting a finite double beyond float's range is undefined in C++, so 1e39 becomes
    // infinity explicitly. NaN and infinities skip this branch and convert as they are.
    if (std::isfinite(value) && std::fabs(value) > 3.4028234663852886e38)
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

bool BVJSONCoder::containsValueForKey(std::string_view key) const
{
    return storedValue(key) != nullptr;
}

std::optional<nlohmann::json> BVJSONCoder::jsonForObject(NSObject* object)
{
    if (!conformsTo<BVJSONCoding>(object))
        return std::nullopt;
    auto coder = make<BVJSONCoder>();
    coder->encodeRootObject(object);
    // A default-made coder writes into m_owned, so the result can be moved out rather than copied.
    // An adopting object that encodes nothing gives an empty object, not an absent result.
    return std::move(coder->m_owned);
}

bool BVJSONCoder::classAdoptsJSONCoding(const Class* cls)
{
    Protocol* protocol = BVJSONCoding::protocol();
    // Each class is asked in turn, so adoption by a superclass counts. A null class skips the loop
    // and gives false, which also protects objectOfType from calling createInstance on null.
    for (; cls; cls = cls->superclass()) {
        if (class_conformsToProtocol(cls, protocol))
            return true;
    }
    return false;
}

Ref<NSObject> BVJSONCoder::objectOfType(Class* cls, const nlohmann::json* json)
{
    // Tested on the class first, so no instance of a class that does not adopt the protocol is
    // created just to be thrown away.
    if (!classAdoptsJSONCoding(cls))
        return nullptr;
    Ref<NSObject> object = cls->createInstance();
    auto* coding = conformsTo<BVJSONCoding>(object.get());
    if (!coding)
        return nullptr;
    // The coder is a temporary that this function releases at the end of the statement, so the
    // object should read what it needs during the call and not keep the bare pointer.
    coding->initWithJSONCoder(coderReadingJSON(json).get());
    return object;
}
