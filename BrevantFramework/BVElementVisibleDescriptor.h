#pragma once

#include "BVDescriptorAutomationHandler.h"

// "ios.elementVisible": whether the view that one run of the query finds
// counts as visible now, under "isVisible"; false when nothing is found.
// Never waits and never fails.
class BVElementVisibleDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVElementVisibleDescriptor, BVDescriptorAutomationHandler)
public:
    BVElementVisibleDescriptor() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    bool performOperation(nlohmann::json& outResult) override;

    static void describe(objc::ClassBuilder<BVElementVisibleDescriptor>& builder);
};
