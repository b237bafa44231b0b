#pragma once

#include "BVRecordingExtension.h"
#include "NSObject.h"

// The agent's own recording extension: the UIKit translators, in the order
// the recording service offers them events, and the whole command table.
class BVUIKitRecordingExtension : public NSObject, public BVRecordingExtension {
    OBJC_CLASS(BVUIKitRecordingExtension, NSObject)
public:
    BVUIKitRecordingExtension() = default;

    long extensionPriority() override { return 1000; }
    bool translators(Ref<NSArray>* outTranslators) override;
    bool automationHandlerTypes(std::vector<Class*>* outTypes) override;

    static void describe(objc::ClassBuilder<BVUIKitRecordingExtension>& builder);
};
