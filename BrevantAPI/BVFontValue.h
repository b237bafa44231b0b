#pragma once

#include "BVValue.h"

#include "UIFont.h"

// A font value, always a font made afresh from a name and a point size.
// Kind: a font. Tag `@"UIFont"`. Text: "name, size" with the size as "%f";
// JSON: the same text; "(nil)" and null without a font. Parses "(nil)" and
// that text for a font the platform knows. Compares IsEqualTo and
// IsNotEqualTo by name and size. Archived as "fontName" and "fontSize".
class BVFontValue : public BVValue {
    OBJC_CLASS(BVFontValue, BVValue)
public:
    BVFontValue() = default;
    using NSObject::setValue;

    UIFont* value() const { return m_value.get(); }
    void setValue(UIFont* value) { m_value = value; }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static bool claimsType(std::string_view type) { return BVValueDetail::isPropertyTypeOf<UIFont*>(type); }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be FontName, PointSize.";

    static void describe(objc::ClassBuilder<BVFontValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    Ref<UIFont> m_value;
};
