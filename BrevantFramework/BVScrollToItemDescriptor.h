#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "NSIndexPath.h"

// "ios.scrollToItem": scrolls a collection view's item to a position given
// as flags (top 1, centred vertically 2, bottom 4, left 8, centred
// horizontally 16, right 32; 0 for none). Also the recorded form of the
// user's scrolls.
class BVScrollToItemDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVScrollToItemDescriptor, BVDescriptorAutomationHandler)
public:
    BVScrollToItemDescriptor() = default;
    static Ref<BVScrollToItemDescriptor> scrollToItemDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSIndexPath* indexPath() const { return m_indexPath.get(); }
    void setIndexPath(NSIndexPath* indexPath) { m_indexPath = Ref<NSIndexPath>(indexPath); }
    unsigned long scrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(unsigned long position) { m_scrollPosition = position; }

    // Unknown flags, or two of one direction, fail before the query runs.
    bool performOperation(nlohmann::json& outResult) override;
    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVScrollToItemDescriptor>& builder);

private:
    Ref<NSIndexPath> m_indexPath;
    unsigned long m_scrollPosition { 0 };
};
