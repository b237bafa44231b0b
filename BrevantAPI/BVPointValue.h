#pragma once

#include "BVValue.h"

// A point value; the zero structure when made from anything else. Kind:
// a box of `CGPoint` in single or double precision. Tag `{CGPoint="x"f"y"f}`.
// Text and JSON: "{x, y}". Compares IsEqualTo and IsNotEqualTo member by member.
class BVPointValue : public BVValue {
    OBJC_CLASS(BVPointValue, BVValue)
public:
    BVPointValue() = default;
    using NSObject::setValue;

    CGPoint value() const { return m_value; }
    void setValue(CGPoint value) { m_value = value; }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override { return stringValue(); }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static bool claimsType(std::string_view type) { return type == "{CGPoint=\"x\"f\"y\"f}"; }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be {x, y}.";

    static void describe(objc::ClassBuilder<BVPointValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    CGPoint m_value {};
};
