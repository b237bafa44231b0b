#pragma once

#include "BVAutomationHandler.h"

// "ctrl.subscribe": subscribes the sending runner (its "fromId") to recordings.
class BVSubscribeAutomationHandler : public BVAutomationHandler {
    OBJC_CLASS(BVSubscribeAutomationHandler, BVAutomationHandler)
public:
    BVSubscribeAutomationHandler() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams() { return NSArray::array(); }

    // Replaces the base's whole run: no annotations, no screenshot.
    nlohmann::json execute(BVRemoteAutomationMessage* message) override;

    static void describe(objc::ClassBuilder<BVSubscribeAutomationHandler>& builder);
};
