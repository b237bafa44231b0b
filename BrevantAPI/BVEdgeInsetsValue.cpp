#include "BVEdgeInsetsValue.h"

#include "CGGeometryCoding.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVEdgeInsetsValue)

void BVEdgeInsetsValue::initWithObject(NSObject* object)
{
    CGFloat members[4];
    if (!unboxMembers(object, "{UIEdgeInsets=dddd}", "{UIEdgeInsets=ffff}", members, 4))
        return;
    UIEdgeInsets value;
    value.top = members[0];
    value.left = members[1];
    value.bottom = members[2];
    value.right = members[3];
    m_value = value;
}

std::string BVEdgeInsetsValue::stringValue() const
{
    return NSStringFromUIEdgeInsets(m_value);
}

bool BVEdgeInsetsValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    const UIEdgeInsets& a = m_value;
    const UIEdgeInsets& b = static_cast<const BVEdgeInsetsValue*>(other)->m_value;
    bool equal = a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVEdgeInsetsValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVEdgeInsetsValue*>(copy)->m_value = m_value;
}

void BVEdgeInsetsValue::encodeWithCoder(NSCoder* coder) const
{
    encodeUIEdgeInsets(coder, m_value, "value");
}

bool BVEdgeInsetsValue::initWithCoder(NSCoder* coder)
{
    m_value = decodeUIEdgeInsetsForKey(coder, "value");
    return !coder->hasFailed();
}

bool BVEdgeInsetsValue::isOfKind(NSObject* object)
{
    CGFloat members[4];
    return unboxMembers(object, "{UIEdgeInsets=dddd}", "{UIEdgeInsets=ffff}", members, 4);
}

bool BVEdgeInsetsValue::parse(std::string_view text, Ref<BVValue>& out)
{
    std::vector<std::string> parts;
    if (!splitBraced(text, parts) || parts.size() != 4)
        return false;
    CGFloat members[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!parseSingle(parts[i], members[i]))
            return false;
    }
    UIEdgeInsets value;
    value.top = members[0];
    value.left = members[1];
    value.bottom = members[2];
    value.right = members[3];
    out = valueWithEdgeInsets(value);
    return true;
}

Ref<BVValue> BVValue::valueWithEdgeInsets(UIEdgeInsets insets)
{
    return makeValue(BVEdgeInsetsValue::staticClass(), NSValue::valueWith(insets).get());
}

UIEdgeInsets BVValue::edgeInsetsValue() const
{
    auto* typed = objc_cast<BVEdgeInsetsValue>(const_cast<BVValue*>(this));
    return typed ? typed->value() : UIEdgeInsets {};
}

void BVEdgeInsetsValue::describe(objc::ClassBuilder<BVEdgeInsetsValue>& builder)
{
    builder.property<&BVEdgeInsetsValue::value, static_cast<void (BVEdgeInsetsValue::*)(UIEdgeInsets)>(&BVEdgeInsetsValue::setValue)>("value");
    BVValueClassMethods<BVEdgeInsetsValue>::registerOn(builder);
}
