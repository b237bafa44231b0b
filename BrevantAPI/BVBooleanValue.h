#pragma once

#include "BVValue.h"

// A boolean value, NO when made from anything but a number. Kind: the
// platform's boolean-number class. Tags `c` and `B`: such a property is read
// and taken by its boolean reading, so every boolean property reads "YES" or
// "NO" (a property of another type falls back to the kind test of what it
// read). JSON: a boolean. Parses "YES"/"NO" in any case.
class BVBooleanValue : public BVValue {
    OBJC_CLASS(BVBooleanValue, BVValue)
public:
    BVBooleanValue() = default;
    using NSObject::setValue;

    bool value() const { return m_value; }
    void setValue(bool value) { m_value = value; }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override { return m_value ? "YES" : "NO"; }
    nlohmann::json jsonValue() const override { return m_value; }

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static bool claimsType(std::string_view type) { return BVValueDetail::isPropertyTypeOf<signed char>(type) || BVValueDetail::isPropertyTypeOf<bool>(type); }
    static Ref<NSObject> propertyObject(NSObject* read);
    static void writeJSONOf(BVJSONWriter& writer, NSObject* object);
    static void writeJSONOfPropertyRead(BVJSONWriter& writer, NSObject* read);
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be YES or NO.";

    static void describe(objc::ClassBuilder<BVBooleanValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    // What initWithObject stores.
    static bool valueOf(NSObject* object);

    bool m_value { false };
};
