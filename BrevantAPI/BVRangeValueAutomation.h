#pragma once

#include "Runtime.h"

#include <string>

// A control holding a number within bounds, such as a slider or stepper.
struct BVRangeValueAutomation {
    OBJC_PROTOCOL(BVRangeValueAutomation)
    virtual ~BVRangeValueAutomation() = default;
    virtual double value() = 0;
    virtual void setValue(double value) = 0;
    virtual double minimumValue() = 0;
    virtual double maximumValue() = 0;
    // `value` as the control would keep it, which is what its bounds are
    // compared with.
    virtual double storedValue(double value) { return value; }
    // Why the control cannot be brought to `value` within its bounds; empty
    // when it can.
    virtual std::string refusalToTake(double) { return {}; }
};
