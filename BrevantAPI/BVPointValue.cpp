#include "BVPointValue.h"

#include "CGGeometryCoding.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVPointValue)

void BVPointValue::initWithObject(NSObject* object)
{
    CGFloat members[2];
    if (!unboxMembers(object, "{CGPoint=dd}", "{CGPoint=ff}", members, 2))
        return;
    CGPoint value;
    value.x = members[0];
    value.y = members[1];
    m_value = value;
}

std::string BVPointValue::stringValue() const
{
    return NSStringFromCGPoint(m_value);
}

bool BVPointValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    const CGPoint& a = m_value;
    const CGPoint& b = static_cast<const BVPointValue*>(other)->m_value;
    bool equal = a.x == b.x && a.y == b.y;
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVPointValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVPointValue*>(copy)->m_value = m_value;
}

void BVPointValue::encodeWithCoder(NSCoder* coder) const
{
    encodeCGPoint(coder, m_value, "value");
}

bool BVPointValue::initWithCoder(NSCoder* coder)
{
    m_value = decodeCGPointForKey(coder, "value");
    return !coder->hasFailed();
}

bool BVPointValue::isOfKind(NSObject* object)
{
    CGFloat members[2];
    return unboxMembers(object, "{CGPoint=dd}", "{CGPoint=ff}", members, 2);
}

bool BVPointValue::parse(std::string_view text, Ref<BVValue>& out)
{
    std::vector<std::string> parts;
    if (!splitBraced(text, parts) || parts.size() != 2)
        return false;
    CGFloat members[2];
    for (size_t i = 0; i < 2; ++i) {
        if (!parseSingle(parts[i], members[i]))
            return false;
    }
    CGPoint value;
    value.x = members[0];
    value.y = members[1];
    out = valueWithPoint(value);
    return true;
}

Ref<BVValue> BVValue::valueWithPoint(CGPoint point)
{
    return makeValue(BVPointValue::staticClass(), NSValue::valueWith(point).get());
}

CGPoint BVValue::pointValue() const
{
    auto* typed = objc_cast<BVPointValue>(const_cast<BVValue*>(this));
    return typed ? typed->value() : CGPoint {};
}

void BVPointValue::describe(objc::ClassBuilder<BVPointValue>& builder)
{
    builder.property<&BVPointValue::value, static_cast<void (BVPointValue::*)(CGPoint)>(&BVPointValue::setValue)>("value");
    BVValueClassMethods<BVPointValue>::registerOn(builder);
}
