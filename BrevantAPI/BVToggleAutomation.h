#pragma once

#include "Runtime.h"

// An on/off control a command can read and flip.
struct BVToggleAutomation {
    OBJC_PROTOCOL(BVToggleAutomation)
    virtual ~BVToggleAutomation() = default;
    virtual bool on() = 0;
    virtual void setOn(bool on) = 0;
};
