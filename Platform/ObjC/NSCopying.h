#pragma once

#include "NSObject.h"
#include "Runtime.h"

// Zones are long gone; copyWithZone: keeps the argument for its selector's
// sake and ignores it.
struct NSZone;

// An object that answers a copy of itself: equal to it, and apart from it
// in later changes.
struct NSCopying {
    OBJC_PROTOCOL(NSCopying)
    virtual ~NSCopying() = default;
    virtual Ref<NSObject> copyWithZone(NSZone* zone) const = 0;
};
