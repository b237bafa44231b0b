#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "BVGestureTypes.h"

// "ios.pinch": two fingers pinching in or out around a centre of the found
// view, by `pinchType` (a BVPinchType).
class BVPinchDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVPinchDescriptor, BVDescriptorAutomationHandler)
public:
    BVPinchDescriptor() = default;
    static Ref<BVPinchDescriptor> pinchDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    long pinchType() const { return m_pinchType; }
    void setPinchType(long type) { m_pinchType = type; }
    CGPoint centerPoint() const { return m_centerPoint; }
    void setCenterPoint(CGPoint point) { m_centerPoint = point; }
    // Points; below 0 the fingers run between the view's edges and the centre.
    float distance() const { return m_distance; }
    void setDistance(float distance) { m_distance = distance; }
    long stepCount() const { return m_stepCount; }
    void setStepCount(long steps) { m_stepCount = steps; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVPinchDescriptor>& builder);

private:
    long m_pinchType { BVPinchTypeIn };
    CGPoint m_centerPoint { 0, 0 };
    float m_distance { 0 };
    long m_stepCount { 0 };
};
