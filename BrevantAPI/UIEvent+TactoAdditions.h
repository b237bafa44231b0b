#pragma once

#include "UIEvent.h"

#include <vector>

// The low-level record UIKit expects with a touches event: a digitizer hand
// event on 8.0 and later, a GS-event record before. Main thread only.
namespace TactoAdditions {

void tacto_setEventWithTouches(UIEvent* self, const std::vector<Ref<UITouch>>& touches);
void tacto_setIOHIDEventWithTouches(UIEvent* self, const std::vector<Ref<UITouch>>& touches);
// From the first touch only; an empty array leaves the event without one.
void tacto_setGSEventWithTouches(UIEvent* self, const std::vector<Ref<UITouch>>& touches);

}
