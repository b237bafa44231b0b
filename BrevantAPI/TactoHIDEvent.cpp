/*
 * Builds a HID digitizer event from a set of touches, using IOKit functions looked up at run time.
 * The wrappers find their function through load, which opens the framework on first use and caches
 * each pointer. tacto_IOHIDEventWithTouches makes one hand event and appends a finger event for
 * each touch. A missing function makes a creating wrapper answer null and the others do nothing.
 * TactoResetIOHIDBindings drops the cached state, after which the next call loads again.
 */
#include "TactoHIDEvent.h"

#include "Clock.h"
#include "NSLog.h"
#include "PlatformLibrary.h"
#include "UIWindow.h"

#include <algorithm>
#include <cmath>

namespace {

using CreateDigitizerEvent = decltype(&IOHIDEventCreateDigitizerEvent);
using CreateFingerEvent = decltype(&IOHIDEventCreateDigitizerFingerEventWithQuality);
using AppendEvent = decltype(&IOHIDEventAppendEvent);
using SetIntegerValue = decltype(&IOHIDEventSetIntegerValue);

// Process-wide, written on the main thread only.
void* s_framework = nullptr;
// Each pointer is null until its wrapper first finds the function.
CreateDigitizerEvent s_createDigitizerEvent = nullptr;
CreateFingerEvent s_createFingerEvent = nullptr;
AppendEvent s_appendEvent = nullptr;
SetIntegerValue s_setIntegerValue = nullptr;

// Only success is cached, so a failed lookup is tried again, and logged again, on the next call.
// The framework handle is shared by all four functions.
template<typename Function>
Function load(Function& cached, const char* name)
{
    if (cached)
        return cached;
    if (!s_framework)
        s_framework = PlatformLibraryOpen(kIOKitFrameworkPath, RTLD_LAZY);
    // The cast trusts the name to match the pointer's type, so each caller must pass the name of
    // the function whose declaration gave the type.
    if (s_framework)
        cached = reinterpret_cast<Function>(PlatformLibrarySymbol(s_framework, name));
    if (!cached) {
        const char* error = PlatformLibraryError();
        // The loader may have no message to give; then the function's name is logged in its place.
        NSLog("Unable to deserialize event: %s", error ? error : name);
    }
    return cached;
}

// The digitizer is built into the display.
constexpr IOHIDEventField kDisplayIntegratedField = 0xB0019;

AbsoluteTime absoluteTimeNow()
{
    double seconds = Clock::current().now();
    // Converts seconds to nanoseconds: 2.5 becomes 2500000000. A negative, infinite or NaN time
    // gives 0, since converting it to an unsigned integer would be undefined.
    return std::isfinite(seconds) && seconds > 0 ? static_cast<AbsoluteTime>(seconds * 1e9) : 0;
}

}

// Passes its arguments on unchanged. Null means the function could not be loaded or made no event.
IOHIDEventRef __IOHIDEventCreateDigitizerEvent(CFAllocatorRef allocator, AbsoluteTime timeStamp, uint32_t transducerType,
    uint32_t index, uint32_t identity, uint32_t eventMask, uint32_t buttonMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z,
    IOHIDFloat tipPressure, IOHIDFloat barrelPressure, Boolean range, Boolean touch, IOOptionBits options)
{
    auto function = load(s_createDigitizerEvent, "IOHIDEventCreateDigitizerEvent");
    if (!function)
        return nullptr;
    return function(allocator, timeStamp, transducerType, index, identity, eventMask, buttonMask, x, y, z, tipPressure, barrelPressure, range, touch, options);
}

IOHIDEventRef __IOHIDEventCreateDigitizerFingerEventWithQuality(CFAllocatorRef allocator, AbsoluteTime timeStamp,
    uint32_t index, uint32_t identity, uint32_t eventMask, IOHIDFloat x, IOHIDFloat y, IOHIDFloat z, IOHIDFloat tipPressure,
    IOHIDFloat twist, IOHIDFloat minorRadius, IOHIDFloat majorRadius, IOHIDFloat quality, IOHIDFloat density,
    IOHIDFloat irregularity, Boolean range, Boolean touch, IOOptionBits options)
{
    auto function = load(s_createFingerEvent, "IOHIDEventCreateDigitizerFingerEventWithQuality");
    if (!function)
        return nullptr;
    return function(allocator, timeStamp, index, identity, eventMask, x, y, z, tipPressure, twist, minorRadius, majorRadius, quality, density,
        irregularity, range, touch, options);
}

// Does nothing when the function is unavailable, so the finger is then missing from the hand.
void __IOHIDEventAppendEvent(IOHIDEventRef event, IOHIDEventRef childEvent)
{
    if (auto function = load(s_appendEvent, "IOHIDEventAppendEvent"))
        function(event, childEvent);
}

void __IOHIDEventSetIntegerValue(IOHIDEventRef event, IOHIDEventField field, int value)
{
    if (auto function = load(s_setIntegerValue, "IOHIDEventSetIntegerValue"))
        function(event, field, value);
}

void TactoResetIOHIDBindings()
{
    // The cached pointers lead into this framework, so they are cleared together with the handle;
    // a stale one would be called without a new lookup.
    if (s_framework)
        PlatformLibraryClose(s_framework);
    s_framework = nullptr;
    s_createDigitizerEvent = nullptr;
    s_createFingerEvent = nullptr;
    s_appendEvent = nullptr;
    s_setIntegerValue = nullptr;
}

IOHIDEventHandle tacto_IOHIDEventWithTouches(const std::vector<Ref<UITouch>>& touches)
{
    // Taken once so that the hand and all its fingers carry the same time.
    AbsoluteTime timeStamp = absoluteTimeNow();
    // The hand is the parent event and has no position of its own: coordinates and pressure are
    // zero.
    IOHIDEventHandle hand(__IOHIDEventCreateDigitizerEvent(kCFAllocatorDefault, timeStamp, kIOHIDDigitizerTransducerTypeHand, 0, 0,
        kIOHIDDigitizerEventTouch, 0, 0, 0, 0, 0, 0, false, true, 0));
    // Without a parent there is nothing to append to, so the empty handle is answered. An empty
    // touch list, in contrast, gives a hand without fingers.
    if (!hand)
        return hand;
    __IOHIDEventSetIntegerValue(hand.get(), kDisplayIntegratedField, 1);

    for (const Ref<UITouch>& touch : touches) {
        if (!touch)
            continue;
        // The one-based position in the list. Skipped null entries still count: in a list of A,
        // null, B the indexes are 1 and 3. A touch listed twice gets its first index both times.
        uint32_t index = static_cast<uint32_t>(std::find(touches.begin(), touches.end(), touch) - touches.begin()) + 1;
        UITouchPhase phase = touch->phase();
        // A move reports only a changed position. Every other phase, stationary included, reports
        // range and touch.
        uint32_t eventMask = phase == UITouchPhaseMoved ? kIOHIDDigitizerEventPosition : (kIOHIDDigitizerEventRange | kIOHIDDigitizerEventTouch);
        // A cancelled touch still counts as touching; only a lifted one does not.
        Boolean touching = phase == UITouchPhaseEnded ? 0 : 1;
        // Window coordinates, since the location is asked for in the touch's own window.
        CGPoint location = touch->locationInView(touch->window());
        // The touching flag is passed for both range and touch, so a lifted finger leaves both at
        // once. The two radii are fixed at 5.0, whatever the real touch size.
        IOHIDEventHandle finger(__IOHIDEventCreateDigitizerFingerEventWithQuality(kCFAllocatorDefault, timeStamp, index, 2, eventMask,
            location.x, location.y, 0, 0, 0, 5.0, 5.0, 1.0, 1.0, 1.0, touching, touching, 0));
        // One finger that cannot be made is left out, and the rest are still added.
        if (!finger)
            continue;
        // Set on each finger as well as on the hand, and before the finger is appended.
        __IOHIDEventSetIntegerValue(finger.get(), kDisplayIntegratedField, 1);
        __IOHIDEventAppendEvent(hand.get(), finger.get());
    }
    return hand;
}
