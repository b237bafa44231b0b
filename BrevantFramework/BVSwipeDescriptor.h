/*
 * Holds the direction code of one swipe command between decoding, running and encoding. The base
 * class supplies the query handling, and the overrides here add the direction and the gesture
 * itself.
 */
#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "BVGestureTypes.h"

// "ios.swipe": the found view's swipe in `direction` (a BVSwipeDirection).
class BVSwipeDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVSwipeDescriptor, BVDescriptorAutomationHandler)
public:
    BVSwipeDescriptor() = default;
    static Ref<BVSwipeDescriptor> swipeDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    unsigned long direction() const { return m_direction; }
    // Takes any code, without a range check.
    void setDirection(unsigned long direction) { m_direction = direction; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVSwipeDescriptor>& builder);

private:
    // Applies to a descriptor built in code whose direction was never set; decoding overwrites it.
    unsigned long m_direction { BVSwipeDirectionRight };
};
