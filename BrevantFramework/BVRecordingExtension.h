#pragma once

#include "NSArray.h"
#include "Runtime.h"

#include <vector>

// A recording extension: found by scanning every class of the process for
// its own declaration of this protocol, made with its plain constructor, and
// asked for its priority, its translators (one group for the recording
// service) and its command handler classes (one group for the dispatcher).
// A getter answers true when it handed out a list.
struct BVRecordingExtension {
    OBJC_PROTOCOL(BVRecordingExtension)
    virtual ~BVRecordingExtension() = default;
    virtual long extensionPriority() = 0;
    virtual bool translators(Ref<NSArray>* outTranslators) = 0;
    virtual bool automationHandlerTypes(std::vector<Class*>* outTypes) = 0;
};
