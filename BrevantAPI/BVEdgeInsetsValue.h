#pragma once

#include "BVValue.h"

// A edge insets value; the zero structure when made from anything else. Kind:
// a box of `UIEdgeInsets` in single or double precision. Tag `{UIEdgeInsets="top"f"left"f"bottom"f"right"f}`.
// Text and JSON: "{t, l, b, r}". Compares IsEqualTo and IsNotEqualTo member by member.
class BVEdgeInsetsValue : public BVValue {
    OBJC_CLASS(BVEdgeInsetsValue, BVValue)
public:
    BVEdgeInsetsValue() = default;
    using NSObject::setValue;

    UIEdgeInsets value() const { return m_value; }
    void setValue(UIEdgeInsets value) { m_value = value; }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override { return stringValue(); }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static bool claimsType(std::string_view type) { return type == "{UIEdgeInsets=\"top\"f\"left\"f\"bottom\"f\"right\"f}"; }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be {t, l, b, r}.";

    static void describe(objc::ClassBuilder<BVEdgeInsetsValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    UIEdgeInsets m_value {};
};
