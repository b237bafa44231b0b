#pragma once

#include "Runtime.h"

class BVQueryStart;

// Something a query chain can start from.
struct BVQueryable {
    OBJC_PROTOCOL(BVQueryable)
    virtual ~BVQueryable() = default;
    virtual Ref<BVQueryStart> find() = 0;
};
