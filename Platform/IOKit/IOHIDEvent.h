#pragma once

#include "NSObject.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

// A stand-in for the platform's human-interface digitizer events: a plain,
// inspectable record of what the creating call was given, with the integer
// fields set on it and the child events appended to it. Each create answers
// one reference that the caller releases (IOHIDEventRelease, or adopt it into
// an IOHIDEventHandle or a Ref).

using CFAllocatorRef = const struct __CFAllocator*;
inline constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

using IOHIDFloat = double;
using IOOptionBits = uint32_t;
using IOHIDEventField = uint32_t;
using AbsoluteTime = uint64_t;
using Boolean = unsigned char;

enum : uint32_t {
    kIOHIDDigitizerTransducerTypeStylus = 0,
    kIOHIDDigitizerTransducerTypePuck = 1,
    kIOHIDDigitizerTransducerTypeFinger = 2,
    kIOHIDDigitizerTransducerTypeHand = 3,
};

enum : uint32_t {
    kIOHIDDigitizerEventRange = 1u << 0,
    kIOHIDDigitizerEventTouch = 1u << 1,
    kIOHIDDigitizerEventPosition = 1u << 2,
};

inline constexpr uint32_t kIOHIDEventTypeDigitizer = 11;
// Field 25 of the digitizer event type: the digitizer is built into the display.
inline constexpr IOHIDEventField kIOHIDEventFieldDigitizerIsDisplayIntegrated = (kIOHIDEventTypeDigitizer << 16) | 25;

// A runtime object, so a touch or an event can hold it as its HID record;
// the platform's private class name.
class IOHIDEvent : public NSObject {
    OBJC_CLASS_NAMED(IOHIDEvent, "__IOHIDEvent", NSObject)
public:
    IOHIDEvent();
    ~IOHIDEvent() override;

    enum class Creator { Digitizer, DigitizerFingerWithQuality };
    Creator creator { Creator::Digitizer };
    uint32_t type { kIOHIDEventTypeDigitizer };
    AbsoluteTime timestamp { 0 };
    uint32_t transducerType { 0 };
    uint32_t index { 0 };
    uint32_t identity { 0 };
    uint32_t eventMask { 0 };
    uint32_t buttonMask { 0 };
    IOHIDFloat x { 0 }, y { 0 }, z { 0 };
    IOHIDFloat tipPressure { 0 };
    IOHIDFloat barrelPressure { 0 };
    IOHIDFloat twist { 0 };
    IOHIDFloat minorRadius { 0 }, majorRadius { 0 };
    IOHIDFloat quality { 0 }, density { 0 }, irregularity { 0 };
    bool range { false };
    bool touch { false };
    IOOptionBits options { 0 };
    std::map<IOHIDEventField, long> integerFields;
    // Appended events, in order.
    std::vector<Ref<IOHIDEvent>> children;

    std::string description() const override;
};
using IOHIDEventRef = IOHIDEvent*;

extern "C" {

IOHIDEventRef IOHIDEventCreateDigitizerEvent(CFAllocatorRef allocator, AbsoluteTime timeStamp, uint32_t transducerType,
    uint32_t index, uint32_t identity, uint32_t eventMask, uint32_t buttonMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z,
    IOHIDFloat tipPressure, IOHIDFloat barrelPressure, Boolean range, Boolean touch, IOOptionBits options);
IOHIDEventRef IOHIDEventCreateDigitizerFingerEventWithQuality(CFAllocatorRef allocator, AbsoluteTime timeStamp,
    uint32_t index, uint32_t identity, uint32_t eventMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z, IOHIDFloat tipPressure,
    IOHIDFloat twist, IOHIDFloat minorRadius, IOHIDFloat majorRadius, IOHIDFloat quality, IOHIDFloat density,
    IOHIDFloat irregularity, Boolean range, Boolean touch, IOOptionBits options);
// The parent takes a reference on the child; null arguments are ignored.
void IOHIDEventAppendEvent(IOHIDEventRef event, IOHIDEventRef childEvent);
void IOHIDEventSetIntegerValue(IOHIDEventRef event, IOHIDEventField field, int value);
// Zero for a field never set.
long IOHIDEventGetIntegerValue(IOHIDEventRef event, IOHIDEventField field);

}

// The platform's CFRetain/CFRelease on event records; null is ignored.
IOHIDEventRef IOHIDEventRetain(IOHIDEventRef event);
void IOHIDEventRelease(IOHIDEventRef event);
// Event records alive in the process, for tests that check ownership.
long IOHIDEventLiveCount();

// Holds one reference and releases it once.
class IOHIDEventHandle {
public:
    IOHIDEventHandle() = default;
    // Takes over a reference the caller owns (what a create answers).
    explicit IOHIDEventHandle(IOHIDEventRef event)
        : m_event(event)
    {
    }
    IOHIDEventHandle(const IOHIDEventHandle& other)
        : m_event(IOHIDEventRetain(other.m_event))
    {
    }
    IOHIDEventHandle(IOHIDEventHandle&& other) noexcept
        : m_event(other.m_event)
    {
        other.m_event = nullptr;
    }
    IOHIDEventHandle& operator=(IOHIDEventHandle other) noexcept
    {
        std::swap(m_event, other.m_event);
        return *this;
    }
    ~IOHIDEventHandle() { IOHIDEventRelease(m_event); }

    IOHIDEventRef get() const { return m_event; }
    IOHIDEventRef operator->() const { return m_event; }
    explicit operator bool() const { return m_event != nullptr; }

private:
    IOHIDEventRef m_event { nullptr };
};
