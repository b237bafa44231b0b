/*
 * Declares the callback through which a translator hands on a generated descriptor with its
 * element; it is pure virtual and listed as required, so implementers must supply it.
 */
#pragma once

#include "ProtocolTable.h"
#include "Runtime.h"

class BVElement;
class BVTranslator;
class NSObject;

// Told of every command object a translator produces.
struct BVTranslatorDelegate {
    OBJC_PROTOCOL(BVTranslatorDelegate)
    virtual ~BVTranslatorDelegate() = default;
    virtual void translatorDidGenerateDescriptor(BVTranslator* translator, NSObject* descriptor, BVElement* element) = 0;

    using Methods = objc::ProtocolMethods<
        objc::Required<&BVTranslatorDelegate::translatorDidGenerateDescriptor, "translator:didGenerateDescriptor:forElement:">>;
};
