#pragma once

#include "BVAPIExtension.h"
#include "NSObject.h"

// The agent's own API extension: the built-in view wrappers, value classes
// and HTML element classes. The factories take the first class that
// accepts, so each list runs from the most specific class to the most
// general one.
class BVUIKitAPIExtension : public NSObject, public BVAPIExtension {
    OBJC_CLASS(BVUIKitAPIExtension, NSObject)
public:
    long extensionPriority() override { return 1000; }
    bool valueTypes(std::vector<Class*>* outTypes) override;
    bool viewTypes(std::vector<Class*>* outTypes) override;
    bool htmlControlTypes(std::vector<Class*>* outTypes) override;

    static void describe(objc::ClassBuilder<BVUIKitAPIExtension>& builder);
};
