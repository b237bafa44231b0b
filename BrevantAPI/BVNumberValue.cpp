#include "BVNumberValue.h"

#include "ClassBuilder.h"
#include "NSNumberFormatter.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(BVNumberValue)

void BVNumberValue::initWithObject(NSObject* object)
{
    m_value = objc_cast<NSNumber>(object);
}

BVComparisonType BVNumberValue::supportedComparisons() const
{
    return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo | BVComparisonTypeIsGreaterThan | BVComparisonTypeIsLessThan;
}

std::string BVNumberValue::stringValue() const
{
    return m_value ? m_value->stringValue() : BVValueNilText;
}

nlohmann::json BVNumberValue::jsonValue() const
{
    if (!m_value)
        return nullptr;
    if (m_value->isBoolean())
        return m_value->boolValue();
    if (m_value->isFloatingPoint()) {
        double number = m_value->doubleValue();
        // JSON has no NaN or infinity; one odd property must not sink a reply.
        return std::isfinite(number) ? nlohmann::json(number) : nlohmann::json(nullptr);
    }
    if (std::string_view(m_value->objCType()) == "Q")
        return m_value->unsignedLongLongValue();
    return m_value->longLongValue();
}

void BVNumberValue::writeJSONOf(BVJSONWriter& writer, NSObject* object)
{
    auto* number = objc_cast<NSNumber>(object);
    if (!number)
        writer.null();
    else if (number->isBoolean())
        writer.boolean(number->boolValue());
    else if (number->isFloatingPoint())
        writer.number(number->doubleValue()); // null when not finite, as jsonValue answers
    else if (std::string_view(number->objCType()) == "Q")
        writer.unsignedInteger(number->unsignedLongLongValue());
    else
        writer.integer(number->longLongValue());
}

bool BVNumberValue::compareOrdered(bool oursPresent, bool theirsPresent, NSComparisonResult ordering, BVComparisonType comparison)
{
    if (!oursPresent)
        return comparison == BVComparisonTypeIsEqualTo ? !theirsPresent : theirsPresent;
    if (!theirsPresent)
        return comparison == BVComparisonTypeIsNotEqualTo;
    switch (comparison) {
    case BVComparisonTypeIsEqualTo:
        return ordering == NSOrderedSame;
    case BVComparisonTypeIsNotEqualTo:
        return ordering != NSOrderedSame;
    case BVComparisonTypeIsGreaterThan:
        return ordering == NSOrderedDescending;
    case BVComparisonTypeIsLessThan:
        return ordering == NSOrderedAscending;
    default:
        return false;
    }
}

bool BVNumberValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    NSNumber* theirs = static_cast<const BVNumberValue*>(other)->m_value.get();
    NSComparisonResult ordering = m_value && theirs ? theirs->compare(m_value.get()) : NSOrderedSame;
    return compareOrdered(m_value != nullptr, theirs != nullptr, ordering, comparison);
}

void BVNumberValue::copyValueInto(BVValue* copy) const
{
    // Numbers are immutable: a copy of one is the same object.
    static_cast<BVNumberValue*>(copy)->m_value = m_value;
}

void BVNumberValue::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(m_value.get(), "value");
}

bool BVNumberValue::initWithCoder(NSCoder* coder)
{
    m_value = coder->decodeObjectOfClass<NSNumber>("value");
    return !coder->hasFailed();
}

bool BVNumberValue::isOfKind(NSObject* object)
{
    return objc_cast<NSNumber>(object) != nullptr;
}

bool BVNumberValue::parse(std::string_view text, Ref<BVValue>& out)
{
    if (text == BVValueNilText) {
        out = make<BVNumberValue>();
        return true;
    }
    static const Ref<NSNumberFormatter> formatter = [] {
        auto made = make<NSNumberFormatter>();
        made->setNumberStyle(NSNumberFormatterDecimalStyle);
        return made;
    }();
    auto number = formatter->numberFromString(text);
    if (!number)
        return false;
    out = makeValue(BVNumberValue::staticClass(), number.get());
    return true;
}

Ref<BVValue> BVValue::valueWithFloat(float value)
{
    return makeValue(BVNumberValue::staticClass(), NSNumber::numberWithFloat(value).get());
}

Ref<BVValue> BVValue::valueWithDouble(double value)
{
    return makeValue(BVNumberValue::staticClass(), NSNumber::numberWithDouble(value).get());
}

Ref<BVValue> BVValue::valueWithInteger(long long value)
{
    return makeValue(BVNumberValue::staticClass(), NSNumber::numberWith(value).get());
}

void BVNumberValue::describe(objc::ClassBuilder<BVNumberValue>& builder)
{
    builder.property<&BVNumberValue::value, static_cast<void (BVNumberValue::*)(NSNumber*)>(&BVNumberValue::setValue)>("value");
    builder.property<&BVNumberValue::isFloatingPoint>("isFloatingPoint");
    BVValueClassMethods<BVNumberValue>::registerOn(builder);
}
