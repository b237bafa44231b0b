/*
 * Builds event records as reference-counted objects, links them into trees and counts the live
 * ones. Both create functions start from a record of defaults and copy their arguments in, so a
 * value that one of them doesn't take keeps its default. Appending makes the parent hold the
 * child, after a search that refuses a link closing a cycle. The constructor and destructor keep
 * the live count.
 */
#include "IOHIDEvent.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(IOHIDEvent)

namespace {

// Atomic, so records may be created and released on different threads; relaxed order is enough
// because the number guards no other data.
std::atomic<long> s_liveEvents { 0 };

IOHIDEventRef newEvent()
{
    // Gives up the Ref without releasing it, so the reference from creation passes to the caller.
    return make<IOHIDEvent>().leak();
}

bool contains(IOHIDEventRef root, IOHIDEventRef target)
{
    // A worklist in place of recursion, so a deep tree doesn't use up the call stack. The root is
    // tested first, which is how appending an event to itself is refused.
    std::vector<IOHIDEventRef> pending { root };
    while (!pending.empty()) {
        IOHIDEventRef event = pending.back();
        pending.pop_back();
        if (event == target)
            return true;
        for (auto& child : event->children)
            pending.push_back(child.get());
    }
    return false;
}

}

extern "C" IOHIDEventRef IOHIDEventCreateDigitizerEvent(CFAllocatorRef, AbsoluteTime timeStamp, uint32_t transducerType,
    uint32_t index, uint32_t identity, uint32_t eventMask, uint32_t buttonMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z,
    IOHIDFloat tipPressure, IOHIDFloat barrelPressure, Boolean range, Boolean touch, IOOptionBits options)
{
    IOHIDEventRef event = newEvent();
    event->creator = IOHIDEvent::Creator::Digitizer;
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
    // Boolean is an unsigned char, so 2 counts as true just like 1.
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
    event->creator = IOHIDEvent::Creator::DigitizerFingerWithQuality;
    event->timestamp = timeStamp;
    // The call takes no transducer type, so it is fixed here; button mask and barrel pressure stay
    // zero.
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
    // Duplicates aren't filtered: a child appended twice is listed and held twice.
    event->children.emplace_back(childEvent);
}

extern "C" void IOHIDEventSetIntegerValue(IOHIDEventRef event, IOHIDEventField field, int value)
{
    // Only the map changes; members such as x or touch keep their values whatever field is set.
    if (event)
        event->integerFields[field] = value;
}

extern "C" long IOHIDEventGetIntegerValue(IOHIDEventRef event, IOHIDEventField field)
{
    if (!event)
        return 0;
    // Looks up with find, as operator[] would add an entry for a field that is only read.
    auto it = event->integerFields.find(field);
    return it == event->integerFields.end() ? 0 : it->second;
}

IOHIDEventRef IOHIDEventRetain(IOHIDEventRef event)
{
    if (event)
        event->retain();
    return event;
}

void IOHIDEventRelease(IOHIDEventRef event)
{
    if (event)
        event->release();
}

IOHIDEvent::IOHIDEvent()
{
    s_liveEvents.fetch_add(1, std::memory_order_relaxed);
}

IOHIDEvent::~IOHIDEvent()
{
    s_liveEvents.fetch_sub(1, std::memory_order_relaxed);
}

std::string IOHIDEvent::description() const
{
    return objc::format("<IOHIDEvent transducer:%u index:%u identity:%u mask:0x%x x:%g y:%g range:%d touch:%d children:%lu>",
        transducerType, index, identity, eventMask, x, y, range ? 1 : 0, touch ? 1 : 0, static_cast<unsigned long>(children.size()));
}

long IOHIDEventLiveCount()
{
    return s_liveEvents.load(std::memory_order_relaxed);
}
