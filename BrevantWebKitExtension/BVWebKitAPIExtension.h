#pragma once

#include "BVAPIExtension.h"
#include "NSObject.h"

// Registers the WebKit web view wrapper at 999, so it is asked before every
// UIKit wrapper of the built-in extension.
class BVWebKitAPIExtension : public NSObject, public BVAPIExtension {
    OBJC_CLASS(BVWebKitAPIExtension, NSObject)
public:
    long extensionPriority() override { return 999; }
    bool valueTypes(std::vector<Class*>* outTypes) override;
    bool viewTypes(std::vector<Class*>* outTypes) override;
    bool htmlControlTypes(std::vector<Class*>* outTypes) override;

    static void describe(objc::ClassBuilder<BVWebKitAPIExtension>& builder);
};
