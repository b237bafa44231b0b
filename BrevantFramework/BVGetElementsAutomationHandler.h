#pragma once

#include "BVAutomationHandler.h"

// "ctrl.getElements": the element tree of all windows and the navigation hash.
class BVGetElementsAutomationHandler : public BVAutomationHandler {
    OBJC_CLASS(BVGetElementsAutomationHandler, BVAutomationHandler)
public:
    BVGetElementsAutomationHandler() = default;

    static Ref<NSString> cmd();
    static Ref<NSArray> requiredParams() { return NSArray::array(); }

    // Replaces the base's whole run: no overlay annotations and no
    // screenshot, whatever "screenshot" asked for.
    nlohmann::json execute(BVRemoteAutomationMessage* message) override;

    static void describe(objc::ClassBuilder<BVGetElementsAutomationHandler>& builder);
};
