#pragma once

#include "Runtime.h"

class BVElement;
class BVTranslator;
class NSObject;

// Told of every command object a translator produces
// ("translator:didGenerateDescriptor:forElement:", sent through the runtime).
struct BVTranslatorDelegate {
    OBJC_PROTOCOL(BVTranslatorDelegate)
    virtual ~BVTranslatorDelegate() = default;
    virtual void translatorDidGenerateDescriptor(BVTranslator* translator, NSObject* descriptor, BVElement* element) = 0;
};
