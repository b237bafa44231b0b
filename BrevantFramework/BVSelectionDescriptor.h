#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "NSValue.h"

// "ios.selectionItem.select": selects the segment, tab or toolbar item at an
// index. Also the recorded form of the user's choices among them.
class BVSelectionDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVSelectionDescriptor, BVDescriptorAutomationHandler)
public:
    BVSelectionDescriptor() = default;
    static Ref<BVSelectionDescriptor> selectionDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSNumber* index() const { return m_index.get(); }
    void setIndex(NSNumber* index) { m_index = Ref<NSNumber>(index); }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    // The whole number is tested against the item range, so no large index
    // wraps onto an existing item; no index counts as 0.
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVSelectionDescriptor>& builder);

private:
    Ref<NSNumber> m_index;
};
