#pragma once

#include "NSObject.h"

// Sends `sel` to `target` now, as performSelector:withObject: does: with the
// argument when the method takes one object, without it when the method takes
// none. The result is answered when it is an object, nil otherwise. Unknown
// selectors and other signatures throw NSInvalidArgumentException, as msgSend does.
Ref<NSObject> performSelector(NSObject* target, SEL sel, NSObject* argument = nullptr);

// performSelector:withObject:afterDelay: on the main run loop, from any thread.
// Target and argument are retained until the request fires or is cancelled.
void performSelector(NSObject* target, SEL sel, NSObject* argument, double delay);

// Cancels the pending requests for `target` (compared by identity).
void cancelPreviousPerformRequestsWithTarget(NSObject* target);
// Cancels those with the same target and selector whose arguments are equal
// (isEqual; nil matches nil only).
void cancelPreviousPerformRequestsWithTarget(NSObject* target, SEL sel, NSObject* argument);
