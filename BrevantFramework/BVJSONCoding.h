#pragma once

#include "Runtime.h"

class BVJSONCoder;

// Objects that travel as JSON objects: command handlers built from "params",
// recorded commands written into notifications.
struct BVJSONCoding {
    OBJC_PROTOCOL(BVJSONCoding)
    virtual ~BVJSONCoding() = default;
    // Reads the object's state from the coder; subclasses call their base first.
    virtual void initWithJSONCoder(BVJSONCoder* coder) = 0;
    // Writes the object's state; subclasses call their base first.
    virtual void encodeWithJSONCoder(BVJSONCoder* coder) = 0;
};
