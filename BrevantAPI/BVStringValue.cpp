/*
 * Holds an optional string and converts it to text, JSON, archives and copies. Objects enter
 * through initWithObject, which goes through setValue and so stores a separate string, and a null
 * m_value stands for "no string" throughout. The static functions serve callers that have only an
 * object or a text and no value instance yet.
 */
#include "BVStringValue.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVStringValue)

void BVStringValue::setValue(const NSString* value)
{
    m_value = value ? NSString::create(value->UTF8String()) : nullptr;
}

void BVStringValue::initWithObject(NSObject* object)
{
    // An object that is not a string casts to null, so the value ends up without a string instead
    // of failing.
    setValue(objc_cast<NSString>(object));
}

std::string BVStringValue::stringValue() const
{
    return m_value ? m_value->UTF8String() : BVValueNilText;
}

nlohmann::json BVStringValue::jsonValue() const
{
    if (!m_value)
        return nullptr;
    // JSON text must be valid UTF-8; a bad byte must not sink a whole reply.
    return objc::sanitizeUtf8(m_value->UTF8String());
}

// The cast is unchecked: the caller must pass another BVStringValue. Two values without a string
// are equal, and every comparison other than IsEqualTo is answered as "not equal".
bool BVStringValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    auto* theirs = static_cast<const BVStringValue*>(other)->m_value.get();
    bool equal = m_value ? m_value->isEqualToString(theirs) : theirs == nullptr;
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVStringValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVStringValue*>(copy)->setValue(m_value.get());
}

void BVStringValue::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(m_value.get(), "value");
}

bool BVStringValue::initWithCoder(NSCoder* coder)
{
    // Decoding assigns the member directly and does not go through setValue; the coder's failure
    // state decides the result.
    m_value = coder->decodeObjectOfClass<NSString>("value");
    return !coder->hasFailed();
}

bool BVStringValue::isOfKind(NSObject* object)
{
    return objc_cast<NSString>(object) != nullptr;
}

void BVStringValue::writeJSONOf(BVJSONWriter& writer, NSObject* object)
{
    // Gives the same output as jsonValue, but straight from the object: sanitized text for a
    // string, null for anything else.
    if (auto* string = objc_cast<NSString>(object))
        writer.string(objc::sanitizeUtf8(string->UTF8String()));
    else
        writer.null();
}

bool BVStringValue::parse(std::string_view text, Ref<BVValue>& out)
{
    out = valueWithString(NSString::create(std::string(text)).get());
    return true;
}

Ref<BVValue> BVValue::valueWithString(const NSString* string)
{
    return makeValue(BVStringValue::staticClass(), const_cast<NSString*>(string));
}

void BVStringValue::describe(objc::ClassBuilder<BVStringValue>& builder)
{
    // The cast picks one overload, since the header also brings NSObject::setValue into scope.
    builder.property<&BVStringValue::value, static_cast<void (BVStringValue::*)(const NSString*)>(&BVStringValue::setValue)>("value", { .copy = true });
    BVValueClassMethods<BVStringValue>::registerOn(builder);
}
