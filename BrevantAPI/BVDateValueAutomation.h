/*
 * Declares the protocol through which a date is read from and set on a target, whatever its class.
 */
#pragma once

#include "Ref.h"
#include "Runtime.h"

class NSDate;

struct BVDateValueAutomation {
    OBJC_PROTOCOL(BVDateValueAutomation)
    virtual ~BVDateValueAutomation() = default;
    virtual Ref<NSDate> date() = 0;
    virtual void setDate(NSDate* date) = 0;
};
