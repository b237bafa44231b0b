/*
 * Attaches to a touches event the low-level record for the running system: a HID hand event built
 * from all touches, or a GS-event proxy filled from the first touch alone.
 * tacto_setEventWithTouches makes the choice at each call and the other two do the attaching.
 */
#include "UIEvent+TactoAdditions.h"

#include "Class.h"
#include "NSProcessInfo.h"
#include "UIWindow.h"
#include "TactoGSEventProxy.h"
#include "TactoHIDEvent.h"

namespace {

constexpr uint32_t kGSFlagsTouching = 0x3010180;
constexpr uint32_t kGSFlagsLifted = 0x1010180;
constexpr uint32_t kGSEventTypeTouches = 3001;

}

namespace TactoAdditions {

void tacto_setEventWithTouches(UIEvent* self, const std::vector<Ref<UITouch>>& touches)
{
    // The selector itself arrived with 8.0, so a system that lacks it takes the GS branch without
    // being asked its version.
    bool canAsk = NSProcessInfo::staticClass()->instancesRespondToSelector("isOperatingSystemAtLeastVersion:"_sel);
    if (canAsk && NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ 8, 0, 0 }))
        tacto_setIOHIDEventWithTouches(self, touches);
    else
        tacto_setGSEventWithTouches(self, touches);
}

void tacto_setIOHIDEventWithTouches(UIEvent* self, const std::vector<Ref<UITouch>>& touches)
{
    IOHIDEventHandle hand = tacto_IOHIDEventWithTouches(touches);
    // The event keeps its own reference; ours goes with the handle.
    self->setHIDEvent(hand.get());
}

void tacto_setGSEventWithTouches(UIEvent* self, const std::vector<Ref<UITouch>>& touches)
{
    if (touches.empty() || !touches.front()) {
        self->setGSEvent(nullptr);
        return;
    }
    UITouch* first = touches.front().get();
    CGPoint location = first->locationInView(first->window());
    auto proxy = make<TactoGSEventProxy>();
    TactoGSEventProxy::Record& record = proxy->record();
    // Only an ended first touch gets the lifted flags; the phases of further touches play no part.
    record.flags = first->phase() == UITouchPhaseEnded ? kGSFlagsLifted : kGSFlagsTouching;
    record.type = kGSEventTypeTouches;
    record.x1 = record.x2 = record.x3 = static_cast<float>(location.x);
    record.y1 = record.y2 = record.y3 = static_cast<float>(location.y);
    record.sizeX = record.sizeY = 1.0f;
    self->setGSEvent(proxy.get());
    self->setTimestamp(first->timestamp());
}

}
