#pragma once

#include "BVValue.h"

#include "UIColor.h"

// A colour value. Kind: a colour. Tag `@"UIColor"`. Text: the components of
// its colour space, alpha last, each "%f", as "{c, ..., a}"; JSON: the same
// text; "(nil)" and null without a colour. Parses "(nil)", "{W, A}" and
// "{R, G, B, A}". Compares IsEqualTo and IsNotEqualTo by colour equality.
class BVColorValue : public BVValue {
    OBJC_CLASS(BVColorValue, BVValue)
public:
    BVColorValue() = default;
    using NSObject::setValue;

    UIColor* value() const { return m_value.get(); }
    void setValue(UIColor* value) { m_value = value; }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static void writeJSONOf(BVJSONWriter& writer, NSObject* object);
    static bool claimsType(std::string_view type) { return BVValueDetail::isPropertyTypeOf<UIColor*>(type); }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be {W, A} or {R, G, B, A}.";

    static void describe(objc::ClassBuilder<BVColorValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    static std::string textOf(UIColor* color);

    Ref<UIColor> m_value;
};
