/*
 * Checks that the IOKit event functions can be looked up at run time, and that events made with
 * them keep their fields and references. The route is to open the framework path, ask the handle
 * for a symbol, cast it to a function type and call it. Hidden symbols, unmapped paths and the
 * pending error outlive a single test, so the fixture resets them afterwards. The count of live
 * events, taken before and after, shows whether each event was freed.
 */
#include "IOHIDEvent.h"
#include "PlatformLibrary.h"
#include "Runtime.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using CreateDigitizer = IOHIDEventRef (*)(CFAllocatorRef, AbsoluteTime, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
    IOHIDFloat, IOHIDFloat, IOHIDFloat, IOHIDFloat, IOHIDFloat, Boolean, Boolean, IOOptionBits);
using CreateFinger = IOHIDEventRef (*)(CFAllocatorRef, AbsoluteTime, uint32_t, uint32_t, uint32_t, IOHIDFloat, IOHIDFloat,
    IOHIDFloat, IOHIDFloat, IOHIDFloat, IOHIDFloat, IOHIDFloat, IOHIDFloat, IOHIDFloat, IOHIDFloat, Boolean, Boolean, IOOptionBits);
using Append = void (*)(IOHIDEventRef, IOHIDEventRef);
using SetInteger = void (*)(IOHIDEventRef, IOHIDEventField, int);

// The lookup yields an untyped address, so `F` has to match the function's real signature. Neither
// the compiler nor the lookup notices a mismatch, and the call would then pass its arguments
// wrongly.
template<typename F>
F symbol(void* handle, const char* name)
{
    return reinterpret_cast<F>(PlatformLibrarySymbol(handle, name));
}

class IOKitLoading : public testing::Test {
protected:
    void TearDown() override
    {
        PlatformLibraryRestoreDefaults();
        // Reading an error also clears it, so this loop ends once nothing is pending and the next
        // test starts without an old message.
        while (PlatformLibraryError()) { }
    }
};

}

TEST_F(IOKitLoading, FrameworkPathAnswersTheFourFunctions)
{
    void* handle = PlatformLibraryOpen(kIOKitFrameworkPath, RTLD_LAZY);
    ASSERT_TRUE(handle);
    // Opening the same path again yields the same handle, not a second instance.
    EXPECT_EQ(PlatformLibraryOpen(kIOKitFrameworkPath, RTLD_LAZY), handle);
    auto createHand = symbol<CreateDigitizer>(handle, "IOHIDEventCreateDigitizerEvent");
    auto createFinger = symbol<CreateFinger>(handle, "IOHIDEventCreateDigitizerFingerEventWithQuality");
    auto append = symbol<Append>(handle, "IOHIDEventAppendEvent");
    auto setInteger = symbol<SetInteger>(handle, "IOHIDEventSetIntegerValue");
    ASSERT_TRUE(createHand && createFinger && append && setInteger);
    EXPECT_EQ(PlatformLibraryError(), nullptr);

    // Compared as a difference, so events alive from elsewhere do not disturb the test.
    long before = IOHIDEventLiveCount();
    {
        IOHIDEventHandle hand(createHand(kCFAllocatorDefault, 77, kIOHIDDigitizerTransducerTypeHand, 0, 0, kIOHIDDigitizerEventTouch, 0, 0, 0, 0, 0, 0, false, true, 0));
        // The hand's field is set by constant and read back as 0xB0019, and the finger's the other
        // way round. Both reads give 1 only if the two name the same field.
        setInteger(hand.get(), kIOHIDEventFieldDigitizerIsDisplayIntegrated, 1);
        IOHIDEventRef finger = createFinger(kCFAllocatorDefault, 77, 1, 2, kIOHIDDigitizerEventPosition, 10.5, 20.25, 0, 0, 0, 5.0, 5.0, 1.0, 1.0, 1.0, 1, 1, 0);
        setInteger(finger, 0xB0019, 1);
        append(hand.get(), finger);
        // Appending gave the parent a reference of its own. This call gives up the one from
        // creation, so the finger now lives exactly as long as the hand holds it.
        IOHIDEventRelease(finger);

        EXPECT_EQ(hand->creator, IOHIDEvent::Creator::Digitizer);
        EXPECT_EQ(hand->timestamp, 77u);
        // Plain numbers are used here to pin the values of the constants passed above: 3 for the
        // hand transducer, 2 for the touch mask and, on the finger, 4 for the position mask.
        EXPECT_EQ(hand->transducerType, 3u);
        EXPECT_EQ(hand->eventMask, 2u);
        EXPECT_FALSE(hand->range);
        EXPECT_TRUE(hand->touch);
        EXPECT_EQ(IOHIDEventGetIntegerValue(hand.get(), 0xB0019), 1);
        ASSERT_EQ(hand->children.size(), 1u);
        const IOHIDEvent& f = *hand->children[0];
        EXPECT_EQ(f.creator, IOHIDEvent::Creator::DigitizerFingerWithQuality);
        EXPECT_EQ(f.index, 1u);
        EXPECT_EQ(f.identity, 2u);
        EXPECT_EQ(f.eventMask, 4u);
        EXPECT_EQ(f.x, 10.5);
        EXPECT_EQ(f.y, 20.25);
        EXPECT_EQ(f.minorRadius, 5.0);
        EXPECT_EQ(f.majorRadius, 5.0);
        EXPECT_EQ(f.quality, 1.0);
        EXPECT_EQ(f.density, 1.0);
        EXPECT_EQ(f.irregularity, 1.0);
        EXPECT_TRUE(f.range && f.touch);
        EXPECT_EQ(IOHIDEventGetIntegerValue(hand->children[0].get(), kIOHIDEventFieldDigitizerIsDisplayIntegrated), 1);
        EXPECT_EQ(IOHIDEventLiveCount(), before + 2) << "the child lives on in its parent";
    }
    EXPECT_EQ(IOHIDEventLiveCount(), before) << "releasing the hand frees its fingers";
}

TEST_F(IOKitLoading, UnknownPathsAndHiddenSymbolsFailWithAReason)
{
    EXPECT_FALSE(PlatformLibraryOpen("/System/Library/Frameworks/Nope.framework/Nope", RTLD_LAZY));
    // The message is searched before the next call, since each call to `PlatformLibraryError`
    // takes the pending error away.
    const char* error = PlatformLibraryError();
    ASSERT_TRUE(error);
    EXPECT_NE(std::strstr(error, "Nope"), nullptr);
    EXPECT_EQ(PlatformLibraryError(), nullptr) << "an error is read once";

    // Hiding affects a single name: the framework still opens and its other symbols resolve. It is
    // checked at each lookup, so the handle opened while the symbol was hidden finds it once it is
    // shown again.
    PlatformLibraryHideSymbol(kIOKitFrameworkPath, "IOHIDEventCreateDigitizerEvent", true);
    void* handle = PlatformLibraryOpen(kIOKitFrameworkPath, RTLD_LAZY);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(PlatformLibrarySymbol(handle, "IOHIDEventCreateDigitizerEvent"));
    EXPECT_NE(std::strstr(PlatformLibraryError(), "IOHIDEventCreateDigitizerEvent"), nullptr);
    EXPECT_TRUE(PlatformLibrarySymbol(handle, "IOHIDEventAppendEvent"));
    PlatformLibraryHideSymbol(kIOKitFrameworkPath, "IOHIDEventCreateDigitizerEvent", false);
    EXPECT_TRUE(PlatformLibrarySymbol(handle, "IOHIDEventCreateDigitizerEvent")) << "a later lookup finds it again";

    // Unmapping works on the whole path, so even opening fails until the defaults are restored. A
    // lookup on a null handle fails too.
    PlatformLibraryUnmap(kIOKitFrameworkPath);
    EXPECT_FALSE(PlatformLibraryOpen(kIOKitFrameworkPath, RTLD_LAZY));
    EXPECT_TRUE(PlatformLibraryError());
    EXPECT_FALSE(PlatformLibrarySymbol(nullptr, "IOHIDEventAppendEvent"));
    PlatformLibraryRestoreDefaults();
    EXPECT_TRUE(PlatformLibraryOpen(kIOKitFrameworkPath, RTLD_LAZY));
}

TEST(IOHIDEvent, AppendingNeverMakesACycle)
{
    long before = IOHIDEventLiveCount();
    {
        IOHIDEventHandle parent(IOHIDEventCreateDigitizerEvent(kCFAllocatorDefault, 0, 3, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0));
        IOHIDEventHandle child(IOHIDEventCreateDigitizerFingerEventWithQuality(kCFAllocatorDefault, 0, 1, 2, 3, 0, 0, 0, 0, 0, 5, 5, 1, 1, 1, 1, 1, 0));
        IOHIDEventAppendEvent(parent.get(), child.get());
        // A parent holds references to its children, so accepting this call or the next would make
        // events keep each other, or themselves, alive. The live count would then never return to
        // `before`.
        IOHIDEventAppendEvent(child.get(), parent.get());
        IOHIDEventAppendEvent(parent.get(), parent.get());
        // Null on either side is ignored, as is setting a value on a null event.
        IOHIDEventAppendEvent(nullptr, child.get());
        IOHIDEventAppendEvent(parent.get(), nullptr);
        IOHIDEventSetIntegerValue(nullptr, 1, 1);
        EXPECT_EQ(parent->children.size(), 1u);
        EXPECT_TRUE(child->children.empty());
        IOHIDEventHandle copy = parent;
        // Copying a handle takes a second reference, which its destructor gives back at the end of
        // the block.
        EXPECT_EQ(parent->retainCount(), 2);
        EXPECT_EQ(parent->isa()->name(), "__IOHIDEvent");
    }
    EXPECT_EQ(IOHIDEventLiveCount(), before);
}
