#pragma once

#include "Runtime.h"

// First-responder changes a command can ask of its target; the view's own
// answer is dropped.
struct BVResponderAutomation {
    OBJC_PROTOCOL(BVResponderAutomation)
    virtual ~BVResponderAutomation() = default;
    virtual void becomeFirstResponder() = 0;
    virtual void resignFirstResponder() = 0;
};
