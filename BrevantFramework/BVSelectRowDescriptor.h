#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "NSIndexPath.h"

// "ios.selectRow": scrolls a table's row to the middle and selects it. Also
// the recorded form of the user's row selections.
class BVSelectRowDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVSelectRowDescriptor, BVDescriptorAutomationHandler)
public:
    BVSelectRowDescriptor() = default;
    static Ref<BVSelectRowDescriptor> selectRowDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSIndexPath* indexPath() const { return m_indexPath.get(); }
    void setIndexPath(NSIndexPath* indexPath) { m_indexPath = Ref<NSIndexPath>(indexPath); }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVSelectRowDescriptor>& builder);

private:
    Ref<NSIndexPath> m_indexPath;
};
