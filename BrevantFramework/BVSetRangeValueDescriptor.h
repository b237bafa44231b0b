#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.range.setValue": sets a slider's or stepper's value within its
// bounds. Also the recorded form of the user's value changes.
class BVSetRangeValueDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVSetRangeValueDescriptor, BVDescriptorAutomationHandler)
public:
    BVSetRangeValueDescriptor() = default;
    static Ref<BVSetRangeValueDescriptor> setRangeValueDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    // A value outside the bounds (or no number at all) is a failure; the
    // bounds themselves are accepted.
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVSetRangeValueDescriptor>& builder);

private:
    double m_value { 0 };
};
