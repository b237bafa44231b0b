#pragma once

#include "BVValue.h"

#include "NSValue.h"

// A number value (any numeric type, booleans included). Kind: a number. Tag
// `@"NSNumber"`. Text: the number's own text; JSON: the number (a boolean
// number as a JSON boolean, a non-finite one as null); "(nil)" and null
// without one. Parses "(nil)" or a decimal number. Compares equality and order.
class BVNumberValue : public BVValue {
    OBJC_CLASS(BVNumberValue, BVValue)
public:
    BVNumberValue() = default;
    using NSObject::setValue;

    NSNumber* value() const { return m_value.get(); }
    void setValue(NSNumber* value) { m_value = value; }
    // A single- or double-precision number; false for integers, booleans and no number.
    bool isFloatingPoint() const { return m_value && m_value->isFloatingPoint(); }

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override;
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override;

    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static void writeJSONOf(BVJSONWriter& writer, NSObject* object);
    static bool claimsType(std::string_view type) { return BVValueDetail::isPropertyTypeOf<NSNumber*>(type); }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Value must be a real number.";

    static void describe(objc::ClassBuilder<BVNumberValue>& builder);

    // The order rule of the number and date values, where a missing side is
    // unordered: `ordering` is theirs compared with ours.
    static bool compareOrdered(bool oursPresent, bool theirsPresent, NSComparisonResult ordering, BVComparisonType comparison);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    Ref<NSNumber> m_value;
};
