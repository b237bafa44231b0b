#pragma once

#include "BVValue.h"

#include "NSDate.h"

// A date value. Kind: a date. Tag `@"NSDate"`. Text and JSON: the date in
// the short date and time styles of the current locale; "(nil)" and null
// without one. Only "(nil)" parses. Compares equality and order.
class BVDateValue : public BVValue {
    OBJC_CLASS(BVDateValue, BVValue)
public:
    BVDateValue() = default;
    using NSObject::setValue;

    NSDate* value() const { return m_value.get(); }
    // Keeps a copy.
    void setValue(const NSDate* value);

    void initWithObject(NSObject* object) override;
    BVComparisonType supportedComparisons() const override;
    std::string stringValue() const override;
    nlohmann::json jsonValue() const override;

    // The date is archived as a date object under "value".
    void encodeWithCoder(NSCoder* coder) const override;
    bool initWithCoder(NSCoder* coder) override;

    static bool isOfKind(NSObject* object);
    static bool claimsType(std::string_view type) { return BVValueDetail::isPropertyTypeOf<NSDate*>(type); }
    static bool parse(std::string_view text, Ref<BVValue>& out);
    static constexpr const char* parseError = "Date value aren't supported.";

    static void describe(objc::ClassBuilder<BVDateValue>& builder);

protected:
    bool compareValue(const BVValue* other, BVComparisonType comparison) const override;
    void copyValueInto(BVValue* copy) const override;

private:
    Ref<NSDate> m_value;
};
