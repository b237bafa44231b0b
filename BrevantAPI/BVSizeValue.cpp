#include "BVSizeValue.h"

#include "CGGeometryCoding.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSizeValue)

void BVSizeValue::initWithObject(NSObject* object)
{
    CGFloat members[2];
    if (!unboxMembers(object, "{CGSize=dd}", "{CGSize=ff}", members, 2))
        return;
    CGSize value;
    value.width = members[0];
    value.height = members[1];
    m_value = value;
}

std::string BVSizeValue::stringValue() const
{
    return NSStringFromCGSize(m_value);
}

bool BVSizeValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    const CGSize& a = m_value;
    const CGSize& b = static_cast<const BVSizeValue*>(other)->m_value;
    bool equal = a.width == b.width && a.height == b.height;
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVSizeValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVSizeValue*>(copy)->m_value = m_value;
}

void BVSizeValue::encodeWithCoder(NSCoder* coder) const
{
    encodeCGSize(coder, m_value, "value");
}

bool BVSizeValue::initWithCoder(NSCoder* coder)
{
    m_value = decodeCGSizeForKey(coder, "value");
    return !coder->hasFailed();
}

bool BVSizeValue::isOfKind(NSObject* object)
{
    CGFloat members[2];
    return unboxMembers(object, "{CGSize=dd}", "{CGSize=ff}", members, 2);
}

bool BVSizeValue::parse(std::string_view text, Ref<BVValue>& out)
{
    std::vector<std::string> parts;
    if (!splitBraced(text, parts) || parts.size() != 2)
        return false;
    CGFloat members[2];
    for (size_t i = 0; i < 2; ++i) {
        if (!parseSingle(parts[i], members[i]))
            return false;
    }
    CGSize value;
    value.width = members[0];
    value.height = members[1];
    out = valueWithSize(value);
    return true;
}

Ref<BVValue> BVValue::valueWithSize(CGSize size)
{
    return makeValue(BVSizeValue::staticClass(), NSValue::valueWith(size).get());
}

CGSize BVValue::sizeValue() const
{
    auto* typed = objc_cast<BVSizeValue>(const_cast<BVValue*>(this));
    return typed ? typed->value() : CGSize {};
}

void BVSizeValue::describe(objc::ClassBuilder<BVSizeValue>& builder)
{
    builder.property<&BVSizeValue::value, static_cast<void (BVSizeValue::*)(CGSize)>(&BVSizeValue::setValue)>("value");
    BVValueClassMethods<BVSizeValue>::registerOn(builder);
}
