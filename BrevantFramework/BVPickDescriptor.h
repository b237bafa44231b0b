/*
 * Adds a row and a component number to the inherited query handling, and overrides the protocol
 * list, the operation and the JSON hooks so that both numbers take part in each of them.
 */
#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.selectRowInComponent": selects a row in one component of a picker.
// Also the recorded form of the user's picker choices.
class BVPickDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVPickDescriptor, BVDescriptorAutomationHandler)
public:
    BVPickDescriptor() = default;
    static Ref<BVPickDescriptor> pickDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    long row() const { return m_row; }
    void setRow(long row) { m_row = row; }
    long component() const { return m_component; }
    void setComponent(long component) { m_component = component; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVPickDescriptor>& builder);

private:
    // Both numbers stay 0 until a setter or initWithJSONCoder changes them;
    // pickDescriptorWithQuery fills in the query and leaves these two alone.
    long m_row { 0 };
    long m_component { 0 };
};
