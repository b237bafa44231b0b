/*
 * Boxes a font as little more than a name and a point size. Taking in an object, copying and
 * unarchiving each build a new font from those two, so nothing else about the original font
 * carries over. Equality, text and archive rest on the same pair, and an empty box stands for no
 * font.
 */
#include "BVFontValue.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVFontValue)

namespace {

Ref<UIFont> remade(const UIFont* font)
{
    // The lookup by name may find nothing, in which case the result is null just as for a null
    // font.
    return font ? UIFont::fontWithName(font->fontName(), font->pointSize()) : nullptr;
}

}

void BVFontValue::initWithObject(NSObject* object)
{
    m_value = remade(objc_cast<UIFont>(object));
}

std::string BVFontValue::stringValue() const
{
    if (!m_value)
        return BVValueNilText;
    return objc::format("%s, %f", m_value->fontName().c_str(), m_value->pointSize());
}

nlohmann::json BVFontValue::jsonValue() const
{
    if (!m_value)
        return nullptr;
    return stringValue();
}

bool BVFontValue::compareValue(const BVValue* other, BVComparisonType comparison) const
{
    UIFont* theirs = static_cast<const BVFontValue*>(other)->m_value.get();
    // Two empty boxes are equal and an empty one never equals a filled one. Sizes must match
    // exactly: 12 and 12.5 differ.
    bool equal = m_value && theirs ? m_value->fontName() == theirs->fontName() && m_value->pointSize() == theirs->pointSize() : !m_value && !theirs;
    return comparison == BVComparisonTypeIsEqualTo ? equal : !equal;
}

void BVFontValue::copyValueInto(BVValue* copy) const
{
    static_cast<BVFontValue*>(copy)->m_value = remade(m_value.get());
}

void BVFontValue::encodeWithCoder(NSCoder* coder) const
{
    // A missing name is what marks an empty box; the size is written regardless, as 0 when there
    // is no font.
    if (m_value)
        coder->encodeObject(NSString::create(m_value->fontName()), "fontName");
    // The archive holds single precision: 12.5 survives exactly, while 12.1 comes back slightly
    // rounded.
    coder->encodeFloat(m_value ? static_cast<float>(m_value->pointSize()) : 0.0f, "fontSize");
}

bool BVFontValue::initWithCoder(NSCoder* coder)
{
    auto name = coder->decodeObjectOfClass<NSString>("fontName");
    float size = coder->decodeFloatForKey("fontSize");
    if (coder->hasFailed())
        return false;
    // An unknown name or an unusable size leaves no font.
    m_value = name ? UIFont::fontWithName(name->UTF8String(), size) : nullptr;
    return true;
}

bool BVFontValue::isOfKind(NSObject* object)
{
    return objc_cast<UIFont>(object) != nullptr;
}

bool BVFontValue::parse(std::string_view text, Ref<BVValue>& out)
{
    if (text == BVValueNilText) {
        out = make<BVFontValue>();
        return true;
    }
    std::vector<std::string> parts = split(text, ",");
    // A comma inside the name gives more than two parts, so "A, B, 12" is refused.
    if (parts.size() != 2 || parts[0].empty())
        return false;
    CGFloat size;
    if (!parseSingle(parts[1], size))
        return false;
    auto font = UIFont::fontWithName(parts[0], size);
    // A well-formed text still fails when no such font exists; the output is written only on
    // success.
    if (!font)
        return false;
    out = valueWithFont(font.get());
    return true;
}

Ref<BVValue> BVValue::valueWithFont(UIFont* font)
{
    return makeValue(BVFontValue::staticClass(), font);
}

UIFont* BVValue::fontValue() const
{
    auto* font = objc_cast<BVFontValue>(const_cast<BVValue*>(this));
    return font ? font->value() : nullptr;
}

void BVFontValue::describe(objc::ClassBuilder<BVFontValue>& builder)
{
    builder.property<&BVFontValue::value, static_cast<void (BVFontValue::*)(UIFont*)>(&BVFontValue::setValue)>("value");
    BVValueClassMethods<BVFontValue>::registerOn(builder);
}
