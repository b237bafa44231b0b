#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "NSDate.h"

// "ios.setDate": sets a date picker's date, given as the agent's local date
// text. Also the recorded form of the user's date changes.
class BVSetDateDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVSetDateDescriptor, BVDescriptorAutomationHandler)
public:
    BVSetDateDescriptor() = default;
    static Ref<BVSetDateDescriptor> setDateDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSDate* date() const { return m_date.get(); }
    void setDate(NSDate* date) { m_date = Ref<NSDate>(date); }

    // Without a date (the text was missing or not in the agent's format)
    // the command fails before the query runs; the picker never sees nil.
    bool performOperation(nlohmann::json& outResult) override;
    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    // Writes "date_local" only when there is a date.
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVSetDateDescriptor>& builder);

private:
    Ref<NSDate> m_date;
};
