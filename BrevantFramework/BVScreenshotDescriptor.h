#pragma once

#include "BVDescriptorAutomationHandler.h"

// "coreApi.screenshot": succeeds at once without a query, so a request with
// "screenshot" true gets the picture of the app from the handler base.
class BVScreenshotDescriptor : public BVDescriptorAutomationHandler {
    OBJC_CLASS(BVScreenshotDescriptor, BVDescriptorAutomationHandler)
public:
    BVScreenshotDescriptor() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams();

    bool performOperation(nlohmann::json& outResult) override;

    static void describe(objc::ClassBuilder<BVScreenshotDescriptor>& builder);
};
