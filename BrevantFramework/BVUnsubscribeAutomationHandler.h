#pragma once

#include "BVAutomationHandler.h"

// "ctrl.unsubscribe": takes the sending runner (its "fromId") off the recordings list.
class BVUnsubscribeAutomationHandler : public BVAutomationHandler {
    OBJC_CLASS(BVUnsubscribeAutomationHandler, BVAutomationHandler)
public:
    BVUnsubscribeAutomationHandler() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams() { return NSArray::array(); }

    // Replaces the base's whole run: no annotations, no screenshot.
    nlohmann::json execute(BVRemoteAutomationMessage* message) override;

    static void describe(objc::ClassBuilder<BVUnsubscribeAutomationHandler>& builder);
};
