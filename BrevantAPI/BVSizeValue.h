#pragma once

#include "BVValue.h"

// A size value; the zero structure when made from anything else. Kind:
// a box of `CGSize` in single or double precision. Tag `{CGSize="width"f"height"f}`.
// Text and JSON: "{w, h}". Compares IsEqualTo and IsNotEqualTo member by member.
class BVSizeValue : public BVValue {
    OBJC_CLASS(BVSizeValue, BVValue)
public:
    BVSizeValue() = default;
    using NSObject::setValue;

    CGSize value() const { return m_value; }
    void setValue(CGSize value) { m_value = value; }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override { return stringValue(); }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static bool claimsType(std::string_view type) { return type == "{CGSize=\"width\"f\"height\"f}"; }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be {w, h}.";

    static void describe(objc::ClassBuilder<BVSizeValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    CGSize m_value {};
};
