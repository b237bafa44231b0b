#pragma once

#include "IOHIDEvent.h"
#include "UITouch.h"

#include <vector>

// The digitizer records of synthesized touches, built with IOKit's event
// functions loaded by name from the IOKit framework on first use.

// Each takes exactly the arguments of the IOKit function of the same name
// without the underscores. When the framework or the function cannot be
// loaded they log "Unable to deserialize event: %s" and do nothing (the
// creates answer null); the next call tries again.
IOHIDEventRef __IOHIDEventCreateDigitizerEvent(CFAllocatorRef allocator, AbsoluteTime timeStamp, uint32_t transducerType,
    uint32_t index, uint32_t identity, uint32_t eventMask, uint32_t buttonMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z,
    IOHIDFloat tipPressure, IOHIDFloat barrelPressure, Boolean range, Boolean touch, IOOptionBits options);
IOHIDEventRef __IOHIDEventCreateDigitizerFingerEventWithQuality(CFAllocatorRef allocator, AbsoluteTime timeStamp,
    uint32_t index, uint32_t identity, uint32_t eventMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z, IOHIDFloat tipPressure,
    IOHIDFloat twist, IOHIDFloat minorRadius, IOHIDFloat majorRadius, IOHIDFloat quality, IOHIDFloat density,
    IOHIDFloat irregularity, Boolean range, Boolean touch, IOOptionBits options);
void __IOHIDEventAppendEvent(IOHIDEventRef event, IOHIDEventRef childEvent);
void __IOHIDEventSetIntegerValue(IOHIDEventRef event, IOHIDEventField field, int value);

// Forgets the loaded framework and functions, so the next call loads them
// again (tests of the loading path).
void TactoResetIOHIDBindings();

// A hand event with one finger event per touch, in array order; empty when
// the hand event cannot be created.
IOHIDEventHandle tacto_IOHIDEventWithTouches(const std::vector<Ref<UITouch>>& touches);
