/*
 * Holds one on/off value beside the query of its base class: a recorder or the JSON decoder fills
 * it in, and the operation on the found view reads it.
 */
#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.toggle": turns the found switch on or off. Also the recorded form of
// the user's switch flips.
class BVToggleDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVToggleDescriptor, BVDescriptorAutomationHandler)
public:
    BVToggleDescriptor() = default;
    static Ref<BVToggleDescriptor> toggleDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    bool on() const { return m_on; }
    void setOn(bool on) { m_on = on; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVToggleDescriptor>& builder);

private:
    // Stays off until setOn or decoding changes it, so a descriptor made with only a query asks
    // for the switch to be turned off.
    bool m_on { false };
};
