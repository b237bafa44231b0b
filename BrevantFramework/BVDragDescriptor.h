#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "BVGestureTypes.h"

// "ios.drag": one finger over the found view, by `dragType` (a BVDragType):
// from a point to a point, or from a point by a displacement.
class BVDragDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVDragDescriptor, BVDescriptorAutomationHandler)
public:
    BVDragDescriptor() = default;
    static Ref<BVDragDescriptor> dragDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    long dragType() const { return m_dragType; }
    void setDragType(long type) { m_dragType = type; }
    CGPoint fromPoint() const { return m_fromPoint; }
    void setFromPoint(CGPoint point) { m_fromPoint = point; }
    // The end point for type 0, the displacement for type 1.
    CGPoint toPoint() const { return m_toPoint; }
    void setToPoint(CGPoint point) { m_toPoint = point; }
    long stepCount() const { return m_stepCount; }
    void setStepCount(long steps) { m_stepCount = steps; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVDragDescriptor>& builder);

private:
    long m_dragType { BVDragTypePointToPoint };
    CGPoint m_fromPoint { 0, 0 };
    CGPoint m_toPoint { 0, 0 };
    long m_stepCount { 0 };
};
