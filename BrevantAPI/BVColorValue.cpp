/*
 * Holds a UIColor as a value and converts it to text and back. The text lists the color's
 * components in braces, and parse tells the form by their count: two are white and alpha, four are
 * red, green, blue and alpha. Having no color is a valid state with its own text, and becomes null
 * in JSON. BVValue's valueWithColor and colorValue are defined here too.
 */
#include "BVColorValue.h"

#include "ClassBuilder.h"
#include "NSException.h"

#include <charconv>

OBJC_IMPLEMENT_CLASS(BVColorValue)

void BVColorValue::initWithObject(NSObject* object)
{
    // An object that is not a UIColor leaves the value without a color.
    m_value = objc_cast<UIColor>(object);
}

namespace {

// The text of "%f", without a trip through printf.
void appendFixed(std::string& text, CGFloat value)
{
    char buffer[64];
    // Writes 0.5 as "0.500000". A number too long for the buffer, such as 1e100 with its 101
    // digits before the point, reports an error and takes the format path below.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::fixed, 6);
    if (error == std::errc())
        text.append(buffer, end);
    else
        text += objc::format("%f", value);
}

}

std::string BVColorValue::stringValue() const
{
    return m_value ? textOf(m_value.get()) : BVValueNilText;
}

std::string BVColorValue::textOf(UIColor* value)
{
    ::CGColor* color = value->CGColor();
    size_t count = CGColorGetNumberOfComponents(color);
    const CGFloat* components = CGColorGetComponents(color);
    std::string text = "{";
    // A color made from white 1 and alpha 0.5 has two components and gives "{1.000000, 0.500000}".
    for (size_t i = 0; i < count; ++i) {
        if (i)
            text += ", ";
        appendFixed(text, components[i]);
    }
    return text + "}";
}

nlohmann::json BVColorValue::jsonValue() const
{
    if (!m_value)
        return nullptr;
    return stringValue();
}

bool BVColorValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    UIColor* theirs = static_cast<const BVColorValue*>(other)->m_value.get();
    // Two values without a color are equal. `other` must be a BVColorValue, as the cast is
    // unchecked.
    bool equal = m_value ? m_value->isEqual(theirs) : theirs == nullptr;
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVColorValue::copyValueInto(BVValue* copy) const
{
    // The copy gets a UIColor made anew from the CGColor instead of sharing this value's
    // reference.
    static_cast<BVColorValue*>(copy)->m_value = m_value ? UIColor::colorWithCGColor(m_value->CGColor()) : nullptr;
}

void BVColorValue::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(m_value.get(), "value");
}

bool BVColorValue::initWithCoder(NSCoder* coder)
{
    m_value = coder->decodeObjectOfClass<UIColor>("value");
    return !coder->hasFailed();
}

bool BVColorValue::isOfKind(NSObject* object)
{
    return objc_cast<UIColor>(object) != nullptr;
}

// Gives the same JSON as jsonValue, without making a BVColorValue for the object.
void BVColorValue::writeJSONOf(BVJSONWriter& writer, NSObject* object)
{
    if (auto* color = objc_cast<UIColor>(object))
        writer.string(textOf(color));
    else
        writer.null();
}

bool BVColorValue::parse(std::string_view text, Ref<BVValue>& out)
{
    if (text == BVValueNilText) {
        out = make<BVColorValue>();
        return true;
    }
    std::vector<std::string> parts;
    // Admitting only 2 or 4 parts also keeps the loop below within the four components.
    if (!splitBraced(text, parts) || (parts.size() != 2 && parts.size() != 4))
        return false;
    CGFloat components[4];
    for (size_t i = 0; i < parts.size(); ++i) {
        // `out` is assigned only after all parts have parsed, so a bad number leaves the caller's
        // value as it was.
        if (!parseSingle(parts[i], components[i]))
            return false;
    }
    // "{1, 0.5}" becomes half-transparent white, "{1, 0, 0, 1}" opaque red.
    if (parts.size() == 2)
        out = valueWithColor(UIColor::colorWithWhite(components[0], components[1]).get());
    else
        out = valueWithColor(UIColor::colorWithRed(components[0], components[1], components[2], components[3]).get());
    return true;
}

Ref<BVValue> BVValue::valueWithColor(UIColor* color)
{
    return makeValue(BVColorValue::staticClass(), color);
}

UIColor* BVValue::colorValue() const
{
    auto* color = objc_cast<BVColorValue>(const_cast<BVValue*>(this));
    if (!color)
        NSException::raise(NSInternalInconsistencyException, "Non-UIColor BVValue received -colorValue message");
    // May be null: a color value without a color does not raise, while a value of another class
    // does.
    return color->value();
}

void BVColorValue::describe(objc::ClassBuilder<BVColorValue>& builder)
{
    builder.property<&BVColorValue::value, static_cast<void (BVColorValue::*)(UIColor*)>(&BVColorValue::setValue)>("value");
    BVValueClassMethods<BVColorValue>::registerOn(builder);
}
