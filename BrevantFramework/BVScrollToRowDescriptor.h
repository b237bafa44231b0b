#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "NSIndexPath.h"

// "ios.scrollToRow": scrolls a table's row to a position (none, top,
// middle, bottom: 0 to 3). Also the recorded form of the user's scrolls.
class BVScrollToRowDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVScrollToRowDescriptor, BVDescriptorAutomationHandler)
public:
    BVScrollToRowDescriptor() = default;
    // Scrolls to the top unless told otherwise.
    static Ref<BVScrollToRowDescriptor> scrollToRowDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSIndexPath* indexPath() const { return m_indexPath.get(); }
    void setIndexPath(NSIndexPath* indexPath) { m_indexPath = Ref<NSIndexPath>(indexPath); }
    long scrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(long position) { m_scrollPosition = position; }

    // A position the table does not have fails before the query runs.
    bool performOperation(nlohmann::json& outResult) override;
    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVScrollToRowDescriptor>& builder);

private:
    Ref<NSIndexPath> m_indexPath;
    long m_scrollPosition { 0 };
};
