#pragma once

#include "Ref.h"
#include "Runtime.h"

class NSArray;

// One selectable item of a segmented control, tab bar or toolbar.
struct BVSelectionItemAutomation {
    OBJC_PROTOCOL(BVSelectionItemAutomation)
    virtual ~BVSelectionItemAutomation() = default;
    virtual void select() = 0;
};

struct BVSelectionAutomation {
    OBJC_PROTOCOL(BVSelectionAutomation)
    virtual ~BVSelectionAutomation() = default;
    // Objects adopting BVSelectionItemAutomation, in the control's own order.
    virtual Ref<NSArray> selectionItems() = 0;
};
