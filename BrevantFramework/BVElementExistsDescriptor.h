#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.elementExists": whether one run of the query finds a view now, under
// "exists". Never waits and never fails.
class BVElementExistsDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVElementExistsDescriptor, BVDescriptorAutomationHandler)
public:
    BVElementExistsDescriptor() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    bool performOperation(nlohmann::json& outResult) override;

    static void describe(objc::ClassBuilder<BVElementExistsDescriptor>& builder);
};
