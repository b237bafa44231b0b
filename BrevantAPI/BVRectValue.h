#pragma once

#include "BVValue.h"

// A rect value; the zero structure when made from anything else. Kind:
// a box of `CGRect` in single or double precision. Tag `{CGRect={CGPoint=ff}{CGSize=ff}}`.
// Text and JSON: "{{x, y}, {w, h}}". Compares IsEqualTo and IsNotEqualTo member by member.
class BVRectValue : public BVValue {
    OBJC_CLASS(BVRectValue, BVValue)
public:
    BVRectValue() = default;
    using NSObject::setValue;

    CGRect value() const { return m_value; }
    void setValue(CGRect value) { m_value = value; }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override { return stringValue(); }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static bool claimsType(std::string_view type) { return type == "{CGRect={CGPoint=ff}{CGSize=ff}}"; }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be {{x, y}, {w, h}}.";

    static void describe(objc::ClassBuilder<BVRectValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    CGRect m_value {};
};
