#include "BVRectValue.h"

#include "CGGeometryCoding.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVRectValue)

void BVRectValue::initWithObject(NSObject* object)
{
    CGFloat members[4];
    if (!unboxMembers(object, "{CGRect={CGPoint=dd}{CGSize=dd}}", "{CGRect={CGPoint=ff}{CGSize=ff}}", members, 4))
        return;
    CGRect value;
    value.origin.x = members[0];
    value.origin.y = members[1];
    value.size.width = members[2];
    value.size.height = members[3];
    m_value = value;
}

std::string BVRectValue::stringValue() const
{
    return NSStringFromCGRect(m_value);
}

bool BVRectValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    const CGRect& a = m_value;
    const CGRect& b = static_cast<const BVRectValue*>(other)->m_value;
    bool equal = CGRectEqualToRect(a, b);
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVRectValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVRectValue*>(copy)->m_value = m_value;
}

void BVRectValue::encodeWithCoder(NSCoder* coder) const
{
    encodeCGRect(coder, m_value, "value");
}

bool BVRectValue::initWithCoder(NSCoder* coder)
{
    m_value = decodeCGRectForKey(coder, "value");
    return !coder->hasFailed();
}

bool BVRectValue::isOfKind(NSObject* object)
{
    CGFloat members[4];
    return unboxMembers(object, "{CGRect={CGPoint=dd}{CGSize=dd}}", "{CGRect={CGPoint=ff}{CGSize=ff}}", members, 4);
}

bool BVRectValue::parse(std::string_view text, Ref<BVValue>& out)
{
    if (!text.starts_with("{{"))
        return false;
    size_t close = text.find("}}");
    if (close == std::string_view::npos || close != text.size() - 2)
        return false;
    std::string compact;
    for (char character : text) {
        if (character != ' ' && character != '\t')
            compact += character;
    }
    std::vector<std::string> halves = split(compact, "},{");
    if (halves.size() != 2)
        return false;
    CGFloat members[4];
    for (size_t half = 0; half < 2; ++half) {
        std::vector<std::string> parts = split(trimmed(halves[half], "{} \t"), ",");
        if (parts.size() != 2)
            return false;
        for (size_t i = 0; i < 2; ++i) {
            if (!parseSingle(parts[i], members[half * 2 + i]))
                return false;
        }
    }
    CGRect value;
    value.origin.x = members[0];
    value.origin.y = members[1];
    value.size.width = members[2];
    value.size.height = members[3];
    out = valueWithRect(value);
    return true;
}

Ref<BVValue> BVValue::valueWithRect(CGRect rect)
{
    return makeValue(BVRectValue::staticClass(), NSValue::valueWith(rect).get());
}

CGRect BVValue::rectValue() const
{
    auto* typed = objc_cast<BVRectValue>(const_cast<BVValue*>(this));
    return typed ? typed->value() : CGRect {};
}

void BVRectValue::describe(objc::ClassBuilder<BVRectValue>& builder)
{
    builder.property<&BVRectValue::value, static_cast<void (BVRectValue::*)(CGRect)>(&BVRectValue::setValue)>("value");
    BVValueClassMethods<BVRectValue>::registerOn(builder);
}
