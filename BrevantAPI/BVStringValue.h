#pragma once

#include "BVValue.h"

// A text value. Kind: a string. Tag `@"NSString"`. Text and JSON: the
// string; "(nil)" and null without one. Every text parses. Compares
// IsEqualTo and IsNotEqualTo.
class BVStringValue : public BVValue {
    OBJC_CLASS(BVStringValue, BVValue)
public:
    BVStringValue() = default;
    using NSObject::setValue;

    NSString* value() const { return m_value.get(); }
    // Keeps a copy.
    void setValue(const NSString* value);

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override { return BVComparisonTypeIsEqualTo | BVComparisonTypeIsNotEqualTo; }
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static void writeJSONOf(BVJSONWriter& writer, NSObject* object);
    static bool claimsType(std::string_view type) { return BVValueDetail::isPropertyTypeOf<NSString*>(type); }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "";

    static void describe(objc::ClassBuilder<BVStringValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    Ref<NSString> m_value;
};
