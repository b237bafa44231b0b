/*
 * Boxes a date so it can be compared, copied, archived and shown as text. Whichever way a date
 * enters through the setter, the box holds its own rebuilt instance. An empty box is a valid
 * state: it has its own text, becomes JSON null and can be compared, and it is what parsing
 * yields.
 */
#include "BVDateValue.h"

#include "BVNumberValue.h"
#include "ClassBuilder.h"
#include "NSDateFormatter.h"

OBJC_IMPLEMENT_CLASS(BVDateValue)

void BVDateValue::setValue(const NSDate* value)
{
    // Rebuilding from the interval since the reference date keeps the instant and shares no object
    // with the caller; null empties the box.
    m_value = value ? NSDate::dateWithTimeIntervalSinceReferenceDate(value->timeIntervalSinceReferenceDate()) : nullptr;
}

void BVDateValue::initWithObject(NSObject* object)
{
    // An object that is not a date casts to null and leaves the box empty.
    setValue(objc_cast<NSDate>(object));
}

BVComparisonType BVDateValue::supportedComparisons() const
{
    return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo | BVComparisonTypeIsGreaterThan | BVComparisonTypeIsLessThan;
}

std::string BVDateValue::stringValue() const
{
    if (!m_value)
        return BVValueNilText;
    return NSDateFormatter::localizedStringFromDate(m_value.get(), NSDateFormatterShortStyle, NSDateFormatterShortStyle);
}

nlohmann::json BVDateValue::jsonValue() const
{
    if (!m_value)
        return nullptr;
    return stringValue();
}

bool BVDateValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    // The cast is unchecked, so the other value must already be a date value.
    NSDate* theirs = static_cast<const BVDateValue*>(other)->m_value.get();
    // The receiver is the other date: if it is earlier than this one, the result is ascending.
    // Swapping the two would reverse greater-than and less-than. With a side empty the ordering is
    // only a filler, and the two presence flags tell the cases apart.
    NSComparisonResult ordering = m_value && theirs ? theirs->compare(m_value.get()) : NSOrderedSame;
    return BVNumberValue::compareOrdered(m_value != nullptr, theirs != nullptr, ordering, comparison);
}

void BVDateValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVDateValue*>(copy)->setValue(m_value.get());
}

void BVDateValue::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(m_value.get(), "value");
}

bool BVDateValue::initWithCoder(NSCoder* coder)
{
    m_value = coder->decodeObjectOfClass<NSDate>("value");
    return !coder->hasFailed();
}

bool BVDateValue::isOfKind(NSObject* object)
{
    return objc_cast<NSDate>(object) != nullptr;
}

bool BVDateValue::parse(std::string_view text, Ref<BVValue>& out)
{
    // Localized date text is refused, so text from a filled box does not read back.
    if (text != BVValueNilText)
        return false;
    out = make<BVDateValue>();
    return true;
}

Ref<BVValue> BVValue::valueWithDate(const NSDate* date)
{
    return makeValue(BVDateValue::staticClass(), const_cast<NSDate*>(date));
}

NSDate* BVValue::dateValue() const
{
    auto* date = objc_cast<BVDateValue>(const_cast<BVValue*>(this));
    return date ? date->value() : nullptr;
}

void BVDateValue::describe(objc::ClassBuilder<BVDateValue>& builder)
{
    builder.property<&BVDateValue::value, static_cast<void (BVDateValue::*)(const NSDate*)>(&BVDateValue::setValue)>("value", { .copy = true });
    BVValueClassMethods<BVDateValue>::registerOn(builder);
}
