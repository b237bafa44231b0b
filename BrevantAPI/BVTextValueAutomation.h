#pragma once

#include "NSRange.h"
#include "Ref.h"
#include "Runtime.h"

class NSString;

// A control whose text a command can read and replace.
struct BVTextValueAutomation {
    OBJC_PROTOCOL(BVTextValueAutomation)
    virtual ~BVTextValueAutomation() = default;
    virtual Ref<NSString> text() = 0;
    virtual void setText(const NSString* text) = 0;
};

// What the typing command needs beyond the text: telling the control's
// delegate about a change before it is made.
struct BVTextValueAutomationInternal : BVTextValueAutomation {
    OBJC_PROTOCOL(BVTextValueAutomationInternal)
    // Optional: a control without a delegate to ask leaves this as it is.
    virtual void shouldChangeCharactersInRange(NSRange range, const NSString* replacementString)
    {
        (void)range;
        (void)replacementString;
    }
};
