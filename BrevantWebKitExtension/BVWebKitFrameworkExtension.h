#pragma once

#include "BVRecordingExtension.h"
#include "NSObject.h"

// The library's recording extension: it records nothing and adds no command.
class BVWebKitFrameworkExtension : public NSObject, public BVRecordingExtension {
    OBJC_CLASS(BVWebKitFrameworkExtension, NSObject)
public:
    long extensionPriority() override { return 999; }
    bool translators(Ref<NSArray>*) override { return false; }
    bool automationHandlerTypes(std::vector<Class*>*) override { return false; }

    static void describe(objc::ClassBuilder<BVWebKitFrameworkExtension>& builder);
};
