#pragma once

#include "Runtime.h"

#include <vector>

// An API extension: found by scanning every class of the process, made with
// its plain constructor, and asked for its priority and its three ordered
// lists (view wrappers, value classes, HTML element classes). A list getter
// answers true when it handed out a list.
struct BVAPIExtension {
    OBJC_PROTOCOL(BVAPIExtension)
    virtual ~BVAPIExtension() = default;
    virtual long extensionPriority() = 0;
    virtual bool valueTypes(std::vector<Class*>* outTypes) = 0;
    virtual bool viewTypes(std::vector<Class*>* outTypes) = 0;
    virtual bool htmlControlTypes(std::vector<Class*>* outTypes) = 0;
};
