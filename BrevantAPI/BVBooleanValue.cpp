/*
 * Makes a boolean value from objects, property reads and text, and compares, copies and archives
 * it. Two readings are kept apart: valueOf accepts only a number and serves initWithObject and
 * writeJSONOf, while booleanReading also accepts a string and serves property reads and decoding.
 * BVValue's valueWithBool and boolValue are defined here as well.
 */
#include "BVBooleanValue.h"

#include "ClassBuilder.h"
#include "NSException.h"
#include "Runtime.h"

#include <cstring>
#include <strings.h>

OBJC_IMPLEMENT_CLASS(BVBooleanValue)

namespace {

// Numbers and strings answer through their own boolValue; another kind of object, or null, reads
// as false.
bool booleanReading(NSObject* object)
{
    if (auto* number = objc_cast<NSNumber>(object))
        return number->boolValue();
    if (auto* string = objc_cast<NSString>(object))
        return string->boolValue();
    return false;
}

}

void BVBooleanValue::initWithObject(NSObject* object)
{
    m_value = valueOf(object);
}

bool BVBooleanValue::valueOf(NSObject* object)
{
    auto* number = objc_cast<NSNumber>(object);
    return number && number->boolValue();
}

void BVBooleanValue::writeJSONOf(BVJSONWriter& writer, NSObject* object)
{
    writer.boolean(valueOf(object));
}

void BVBooleanValue::writeJSONOfPropertyRead(BVJSONWriter& writer, NSObject* read)
{
    // valueOf(propertyObject(read)), without taking a number for it.
    writer.boolean(booleanReading(read));
}

// The cast is unchecked, so `other` must be a BVBooleanValue. Only equal and not-equal are
// supported, hence a comparison that is not equal-to is answered as not-equal.
bool BVBooleanValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    bool equal = static_cast<const BVBooleanValue*>(other)->m_value == m_value;
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVBooleanValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVBooleanValue*>(copy)->m_value = m_value;
}

void BVBooleanValue::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(NSNumber::numberWithBool(m_value), "value");
}

bool BVBooleanValue::initWithCoder(NSCoder* coder)
{
    // Without a number under the key the value becomes false; success is judged by the coder's
    // state, not by what was read.
    m_value = booleanReading(coder->decodeObjectOfClass<NSNumber>("value").get());
    return !coder->hasFailed();
}

bool BVBooleanValue::isOfKind(NSObject* object)
{
    // Looked up by name once, on the first call. A name without a class gives null and is skipped
    // in the loop, so either may be absent.
    static Class* const booleanClasses[] = { NSClassFromString("__NSCFBoolean"), NSClassFromString("NSCFBoolean") };
    if (!object)
        return false;
    for (Class* cls : booleanClasses) {
        if (cls && object->isKindOfClass(cls))
            return true;
    }
    return false;
}

Ref<NSObject> BVBooleanValue::propertyObject(NSObject* read)
{
    return NSNumber::numberWithBool(booleanReading(read));
}

bool BVBooleanValue::parse(std::string_view text, Ref<BVValue>& out)
{
    // The lengths must match first: comparing only text.size() characters would let "Y" pass for
    // "YES" and empty text match both words.
    auto is = [&](const char* word) { return text.size() == strlen(word) && strncasecmp(text.data(), word, text.size()) == 0; };
    if (is("YES"))
        out = valueWithBool(true);
    else if (is("NO"))
        out = valueWithBool(false);
    else
        return false;
    return true;
}

Ref<BVValue> BVValue::valueWithBool(bool value)
{
    auto made = make<BVBooleanValue>();
    made->setValue(value);
    return made;
}

bool BVValue::boolValue() const
{
    auto* boolean = objc_cast<BVBooleanValue>(const_cast<BVValue*>(this));
    // A value of another class raises instead of reading as false.
    if (!boolean)
        NSException::raise(NSInternalInconsistencyException, "Non-Boolean BVValue received -boolValue message");
    return boolean->value();
}

void BVBooleanValue::describe(objc::ClassBuilder<BVBooleanValue>& builder)
{
    // The cast picks the bool overload, since the class also brings in NSObject's setValue.
    builder.property<&BVBooleanValue::value, static_cast<void (BVBooleanValue::*)(bool)>(&BVBooleanValue::setValue)>("value");
    BVValueClassMethods<BVBooleanValue>::registerOn(builder);
}
