#pragma once

#include "BVDescriptorAutomationHandler.h"
#include "BVGestureTypes.h"
#include "NSArray.h"

#include <string>

// "ios.touches": a replay of recorded touches (BVTouchesEventInfo) in the
// found view's window. Also the recorded form of gestures no other command
// describes.
class BVTouchesDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVTouchesDescriptor, BVDescriptorAutomationHandler)
public:
    // The wait on the command thread after a replay.
    static constexpr double kReplayWaitSeconds = 1.0;

    BVTouchesDescriptor();
    // An empty touch list, auto-scroll off.
    static Ref<BVTouchesDescriptor> touchesDescriptorWithQuery(BVJSONQuery* query);

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    NSArray* touchEventInfos() const { return m_touchEventInfos.get(); }
    void setTouchEventInfos(NSArray* infos) { m_touchEventInfos = Ref<NSArray>(infos); }
    // Why the "touches" value could not be read; empty when it could.
    const std::string& touchesFailure() const { return m_touchesFailure; }

    // A "touches" value that could not be read fails before the query runs.
    bool performOperation(nlohmann::json& outResult) override;
    std::vector<Protocol*> queryableShouldConformToProtocols() const override;
    bool performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult) override;

    void initWithJSONCoder(BVJSONCoder* coder) override;
    void encodeWithJSONCoder(BVJSONCoder* coder) override;

    static void describe(objc::ClassBuilder<BVTouchesDescriptor>& builder);

private:
    Ref<NSArray> m_touchEventInfos;
    std::string m_touchesFailure;
};
