/*
 * Declares a gesture command whose own state is a centre and an angle, set by the coder or the
 * setters and used once the query has found a view.
 */
#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "BVGestureTypes.h"

// "ios.rotate": two fingers turning around a centre of the found view.
class BVRotateDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVRotateDescriptor, BVDescriptorAutomationHandler)
public:
    BVRotateDescriptor() = default;
    static Ref<BVRotateDescriptor> rotateDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    CGPoint centerPoint() const { return m_centerPoint; }
    void setCenterPoint(CGPoint point) { m_centerPoint = point; }
    float angleInDegrees() const { return m_angleInDegrees; }
    void setAngleInDegrees(float angle) { m_angleInDegrees = angle; }

    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVRotateDescriptor>& builder);

private:
    // A descriptor made in code starts at (0, 0), which encodes as a given point; only decoding
    // without "point" puts the unset mark here.
    CGPoint m_centerPoint { 0, 0 };
    float m_angleInDegrees { 0 };
};
