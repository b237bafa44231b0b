#pragma once

#include "Runtime.h"

// A control holding a number within bounds, such as a slider or stepper.
struct BVRangeValueAutomation {
    OBJC_PROTOCOL(BVRangeValueAutomation)
    virtual ~BVRangeValueAutomation() = default;
    virtual double value() = 0;
    virtual void setValue(double value) = 0;
    virtual double minimumValue() = 0;
    virtual double maximumValue() = 0;
};
