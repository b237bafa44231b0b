#include "IOHIDEvent.h"

namespace {

std::atomic<long> s_liveEvents { 0 };

IOHIDEventRef newEvent()
{
    s_liveEvents.fetch_add(1, std::memory_order_relaxed);
    return new __IOHIDEvent;
}

bool contains(IOHIDEventRef root, IOHIDEventRef target)
{
    std::vector<IOHIDEventRef> pending { root };
    while (!pending.empty()) {
        IOHIDEventRef event = pending.back();
        pending.pop_back();
        if (event == target)
            return true;
        pending.insert(pending.end(), event->children.begin(), event->children.end());
    }
    return false;
}

}

extern "C" IOHIDEventRef IOHIDEventCreateDigitizerEvent(CFAllocatorRef, AbsoluteTime timeStamp, uint32_t transducerType,
    uint32_t index, uint32_t identity, uint32_t eventMask, uint32_t buttonMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z,
    IOHIDFloat tipPressure, IOHIDFloat barrelPressure, Boolean range, Boolean touch, IOOptionBits options)
{
    IOHIDEventRef event = newEvent();
    event->creator = __IOHIDEvent::Creator::Digitizer;
    event->timestamp = timeStamp;
    event->transducerType = transducerType;
    event->index = index;
    event->identity = identity;
    event->eventMask = eventMask;
    event->buttonMask = buttonMask;
    event->x = x;
    event->y = y;
    event->z = z;
    event->tipPressure = tipPressure;
    event->barrelPressure = barrelPressure;
    event->range = range != 0;
    event->touch = touch != 0;
    event->options = options;
    return event;
}

extern "C" IOHIDEventRef IOHIDEventCreateDigitizerFingerEventWithQuality(CFAllocatorRef, AbsoluteTime timeStamp,
    uint32_t index, uint32_t identity, uint32_t eventMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z, IOHIDFloat tipPressure,
    IOHIDFloat twist, IOHIDFloat minorRadius, IOHIDFloat majorRadius, IOHIDFloat quality, IOHIDFloat density,
    IOHIDFloat irregularity, Boolean range, Boolean touch, IOOptionBits options)
{
    IOHIDEventRef event = newEvent();
    event->creator = __IOHIDEvent::Creator::DigitizerFingerWithQuality;
    event->timestamp = timeStamp;
    event->transducerType = kIOHIDDigitizerTransducerTypeFinger;
    event->index = index;
    event->identity = identity;
    event->eventMask = eventMask;
    event->x = x;
    event->y = y;
    event->z = z;
    event->tipPressure = tipPressure;
    event->twist = twist;
    event->minorRadius = minorRadius;
    event->majorRadius = majorRadius;
    event->quality = quality;
    event->density = density;
    event->irregularity = irregularity;
    event->range = range != 0;
    event->touch = touch != 0;
    event->options = options;
    return event;
}

extern "C" void IOHIDEventAppendEvent(IOHIDEventRef event, IOHIDEventRef childEvent)
{
    // A child that holds the parent would make a cycle that never frees.
    if (!event || !childEvent || contains(childEvent, event))
        return;
    event->children.push_back(IOHIDEventRetain(childEvent));
}

extern "C" void IOHIDEventSetIntegerValue(IOHIDEventRef event, IOHIDEventField field, int value)
{
    if (event)
        event->integerFields[field] = value;
}

extern "C" long IOHIDEventGetIntegerValue(IOHIDEventRef event, IOHIDEventField field)
{
    if (!event)
        return 0;
    auto it = event->integerFields.find(field);
    return it == event->integerFields.end() ? 0 : it->second;
}

IOHIDEventRef IOHIDEventRetain(IOHIDEventRef event)
{
    if (event)
        event->refCount.fetch_add(1, std::memory_order_relaxed);
    return event;
}

void IOHIDEventRelease(IOHIDEventRef event)
{
    if (!event || event->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    for (IOHIDEventRef child : event->children)
        IOHIDEventRelease(child);
    delete event;
    s_liveEvents.fetch_sub(1, std::memory_order_relaxed);
}

long IOHIDEventLiveCount()
{
    return s_liveEvents.load(std::memory_order_relaxed);
}
