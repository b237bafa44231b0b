#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "NSIndexPath.h"

// "ios.selectItem": scrolls a collection view's item to the vertical centre
// and selects it. Also the recorded form of the user's item selections.
class BVSelectItemDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVSelectItemDescriptor, BVDescriptorAutomationHandler)
public:
    BVSelectItemDescriptor() = default;
    static Ref<BVSelectItemDescriptor> selectItemDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSIndexPath* indexPath() const { return m_indexPath.get(); }
    void setIndexPath(NSIndexPath* indexPath) { m_indexPath = Ref<NSIndexPath>(indexPath); }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVSelectItemDescriptor>& builder);

private:
    Ref<NSIndexPath> m_indexPath;
};
