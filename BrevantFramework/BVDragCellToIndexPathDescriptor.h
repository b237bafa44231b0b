#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "NSIndexPath.h"

// "ios.dragCellToIndexPath": moves a table row by dragging its reorder
// control to another index path. Reordering is not recorded.
class BVDragCellToIndexPathDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVDragCellToIndexPathDescriptor, BVDescriptorAutomationHandler)
public:
    BVDragCellToIndexPathDescriptor() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSIndexPath* fromIndexPath() const { return m_fromIndexPath.get(); }
    void setFromIndexPath(NSIndexPath* indexPath) { m_fromIndexPath = Ref<NSIndexPath>(indexPath); }
    NSIndexPath* toIndexPath() const { return m_toIndexPath.get(); }
    void setToIndexPath(NSIndexPath* indexPath) { m_toIndexPath = Ref<NSIndexPath>(indexPath); }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    // The table's refusal is the failure reason.
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVDragCellToIndexPathDescriptor>& builder);

private:
    Ref<NSIndexPath> m_fromIndexPath;
    Ref<NSIndexPath> m_toIndexPath;
};
