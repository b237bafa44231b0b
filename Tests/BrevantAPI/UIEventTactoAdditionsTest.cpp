/*
 * Checks the low-level records attached to a UIEvent when it is built from a list of touches.
 * Below system version 8 the event gets a GS proxy describing the first touch; from 8 on it gets a
 * digitizer hand with one child per touch. Further tests call the digitizer builder directly to
 * check empty lists, the release of replaced records and missing IOKit functions. All tests of the
 * fixture work on one event and undo any change to the platform library in TearDown.
 */
#include "BVHierarchyTestSupport.h"

#include "NSLog.h"
#include "PlatformLibrary.h"
#include "TactoGSEventProxy.h"
#include "TactoHIDEvent.h"
#include "UIEvent+TactoAdditions.h"
#include "UITouch+TactoAdditions.h"

#include <gtest/gtest.h>

using namespace bv_test;

namespace {

class TouchEventRecordTest : public uikit_test::UIKitTest {
protected:
    void TearDown() override
    {
        // The library is restored before the bindings are reset, so the next lookup finds the real
        // functions again.
        PlatformLibraryRestoreDefaults();
        TactoResetIOHIDBindings();
        event->setHIDEvent(nullptr);
        event->setGSEvent(nullptr);
        UIKitTest::TearDown();
    }

    // Makes a touch in the test window and then sets its phase, as the phase is not part of the
    // initializer.
    Ref<UITouch> touchAt(CGPoint point, UITouchPhase phase)
    {
        Ref<UITouch> touch = TactoAdditions::initAtPoint(point, window.get(), nullptr);
        touch->setPhase(phase);
        return touch;
    }

    // Null when the event holds no digitizer record, so tests assert on the result before reading
    // it.
    IOHIDEventRef handEvent() const
    {
        auto* box = objc_cast<IOHIDEvent>(event->hidEvent());
        return box;
    }

    // Reused for every build in a test, so a later build has to replace what an earlier one left.
    Ref<UIEvent> event = make<UIEvent>();
};

}

// Builds the record once for each phase of the first touch.
TEST_F(TouchEventRecordTest, GSEventRecordBeforeEight)
{
    ScopedSystemVersion version({ 7, 1, 2 });
    struct Case {
        UITouchPhase phase;
        uint32_t flags;
    };
    // Ended is the only phase with other flags: 0x3010180 less 0x2000000 is 0x1010180. Cancelled
    // keeps the same flags as a touch that is still down.
    const Case cases[] = {
        { UITouchPhaseBegan, 0x3010180 },
        { UITouchPhaseMoved, 0x3010180 },
        { UITouchPhaseStationary, 0x3010180 },
        { UITouchPhaseEnded, 0x1010180 },
        { UITouchPhaseCancelled, 0x3010180 },
    };
    for (const Case& c : cases) {
        // Moves the time on in each round, so a timestamp left over from the previous round cannot
        // pass the check below.
        clock.advance(1);
        Ref<UITouch> first = touchAt({ 12.5, 40.25 }, c.phase);
        // The second touch has its own position and is always ended. If it leaked into the record,
        // the coordinates or the flags would differ from those of the first touch.
        Ref<UITouch> second = touchAt({ 200, 300 }, UITouchPhaseEnded);
        TactoAdditions::tacto_setEventWithTouches(event.get(), { first, second });
        auto* proxy = objc_cast<TactoGSEventProxy>(event->gsEvent());
        ASSERT_TRUE(proxy) << c.phase;
        const TactoGSEventProxy::Record& record = proxy->record();
        EXPECT_EQ(record.flags, c.flags) << "phase " << c.phase;
        EXPECT_EQ(record.type, 3001u);
        // All three coordinate pairs in the record carry the location of the first touch.
        for (auto [x, y] : { std::pair { record.x1, record.y1 }, { record.x2, record.y2 }, { record.x3, record.y3 } }) {
            EXPECT_FLOAT_EQ(x, 12.5f);
            EXPECT_FLOAT_EQ(y, 40.25f);
        }
        EXPECT_FLOAT_EQ(record.sizeX, 1.0f);
        EXPECT_FLOAT_EQ(record.sizeY, 1.0f);
        EXPECT_DOUBLE_EQ(event->timestamp(), first->timestamp());
        EXPECT_EQ(event->hidEvent(), nullptr) << "no digitizer record before 8";
    }

    // An empty touch list has no first touch to describe.
    TactoAdditions::tacto_setGSEventWithTouches(event.get(), {});
    // The loop left a proxy on the event, so null here shows that an empty list clears the old
    // record.
    EXPECT_EQ(event->gsEvent(), nullptr);
}

// Uses three touches in different phases, so one hand shows how each phase maps to a finger.
TEST_F(TouchEventRecordTest, DigitizerRecordFromEightOn)
{
    ScopedSystemVersion version({ 8, 0, 0 });
    Ref<UITouch> moved = touchAt({ 30, 40 }, UITouchPhaseMoved);
    Ref<UITouch> ended = touchAt({ 70, 80 }, UITouchPhaseEnded);
    Ref<UITouch> cancelled = touchAt({ 90, 100 }, UITouchPhaseCancelled);
    TactoAdditions::tacto_setEventWithTouches(event.get(), { moved, ended, cancelled });
    EXPECT_EQ(event->gsEvent(), nullptr);
    EXPECT_EQ(moved->hidEvent(), nullptr) << "touches get their own record only from 9 on";

    IOHIDEventRef hand = handEvent();
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->creator, IOHIDEvent::Creator::Digitizer);
    EXPECT_EQ(hand->transducerType, 3u);
    EXPECT_EQ(hand->index, 0u);
    EXPECT_EQ(hand->identity, 0u);
    EXPECT_EQ(hand->eventMask, 2u);
    EXPECT_EQ(hand->buttonMask, 0u);
    EXPECT_EQ(hand->x, 0);
    EXPECT_EQ(hand->y, 0);
    EXPECT_EQ(hand->z, 0);
    EXPECT_EQ(hand->tipPressure, 0);
    EXPECT_EQ(hand->barrelPressure, 0);
    EXPECT_FALSE(hand->range);
    // The hand reports touch but not range, even though one of its fingers has ended.
    EXPECT_TRUE(hand->touch);
    EXPECT_EQ(hand->options, 0u);
    EXPECT_EQ(IOHIDEventGetIntegerValue(hand, 0xB0019), 1);

    struct Expected {
        uint32_t index, mask;
        double x, y;
        bool touching;
    };
    // Indexes are positions in the touch list counted from one. Moved gives mask 4, while ended
    // and cancelled both give 3. Only the ended finger stops touching; the cancelled one still
    // reports range and touch.
    const Expected fingers[] = { { 1, 4, 30, 40, true }, { 2, 3, 70, 80, false }, { 3, 3, 90, 100, true } };
    ASSERT_EQ(hand->children.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        IOHIDEventRef finger = hand->children[i].get();
        const Expected& e = fingers[i];
        EXPECT_EQ(finger->creator, IOHIDEvent::Creator::DigitizerFingerWithQuality);
        EXPECT_EQ(finger->timestamp, hand->timestamp) << "one timestamp per build";
        EXPECT_EQ(finger->index, e.index);
        // The identity is the same for all fingers, so only the index tells them apart.
        EXPECT_EQ(finger->identity, 2u);
        EXPECT_EQ(finger->eventMask, e.mask) << i;
        EXPECT_DOUBLE_EQ(finger->x, e.x);
        EXPECT_DOUBLE_EQ(finger->y, e.y);
        EXPECT_EQ(finger->z, 0);
        EXPECT_EQ(finger->tipPressure, 0);
        EXPECT_EQ(finger->twist, 0);
        EXPECT_EQ(finger->minorRadius, 5.0);
        EXPECT_EQ(finger->majorRadius, 5.0);
        EXPECT_EQ(finger->quality, 1.0);
        EXPECT_EQ(finger->density, 1.0);
        EXPECT_EQ(finger->irregularity, 1.0);
        EXPECT_EQ(finger->range, e.touching) << i;
        EXPECT_EQ(finger->touch, e.touching) << i;
        EXPECT_EQ(finger->options, 0u);
        EXPECT_EQ(IOHIDEventGetIntegerValue(finger, 0xB0019), 1);
    }
}

TEST_F(TouchEventRecordTest, EmptyTouchListGivesAHandWithoutFingers)
{
    // Calls the digitizer builder directly, without setting a system version; the choice by
    // version is made in tacto_setEventWithTouches.
    TactoAdditions::tacto_setIOHIDEventWithTouches(event.get(), {});
    ASSERT_TRUE(handEvent());
    EXPECT_TRUE(handEvent()->children.empty());
}

// Counts live IOHID events to show that replacing a record frees the old hand together with its
// fingers.
TEST_F(TouchEventRecordTest, HandEventsAreReleasedOnceReplaced)
{
    long before = IOHIDEventLiveCount();
    for (int i = 0; i < 5; ++i) {
        Ref<UITouch> touch = touchAt({ 10, 10 }, UITouchPhaseBegan);
        // Each round makes a hand and two fingers, so five rounds make 15 events, of which 3 may
        // remain.
        TactoAdditions::tacto_setIOHIDEventWithTouches(event.get(), { touch, touch });
    }
    EXPECT_EQ(IOHIDEventLiveCount(), before + 3) << "only the last hand with its two fingers";
    // The same touch is listed twice and the index comes from a search for it, so the second
    // finger gets 1 and not 2.
    EXPECT_EQ(handEvent()->children[1]->index, 1u) << "the position of the first equal touch";
    event->setHIDEvent(nullptr);
    EXPECT_EQ(IOHIDEventLiveCount(), before);
}

// Takes away first the hand function, then the finger function, then the whole framework, and
// checks after each step what the builder still produces.
TEST_F(TouchEventRecordTest, MissingIOKitFunctionsAreLoggedAndRetried)
{
    ScopedLogCapture log;
    Ref<UITouch> touch = touchAt({ 10, 10 }, UITouchPhaseBegan);
    long before = IOHIDEventLiveCount();

    TactoResetIOHIDBindings();
    // The reset above makes the next call look the functions up again; one found earlier would
    // otherwise hide the missing symbol.
    PlatformLibraryHideSymbol(kIOKitFrameworkPath, "IOHIDEventCreateDigitizerEvent", true);
    TactoAdditions::tacto_setIOHIDEventWithTouches(event.get(), { touch });
    EXPECT_EQ(event->hidEvent(), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    // Searching back from position 0 makes rfind a test for the prefix, so the rest of the message
    // is left open.
    EXPECT_EQ(log.lines()[0].rfind("Unable to deserialize event: ", 0), 0u) << log.lines()[0];

    // Without the finger function the hand goes out alone.
    PlatformLibraryHideSymbol(kIOKitFrameworkPath, "IOHIDEventCreateDigitizerEvent", false);
    // There is no reset before this step, so it relies on the failed call not having kept a finger
    // function.
    PlatformLibraryHideSymbol(kIOKitFrameworkPath, "IOHIDEventCreateDigitizerFingerEventWithQuality", true);
    TactoAdditions::tacto_setIOHIDEventWithTouches(event.get(), { touch });
    ASSERT_TRUE(handEvent());
    EXPECT_TRUE(handEvent()->children.empty());

    // The framework not there at all.
    TactoResetIOHIDBindings();
    PlatformLibraryUnmap(kIOKitFrameworkPath);
    // Cleared so that the count below covers this call alone.
    log.clear();
    TactoAdditions::tacto_setIOHIDEventWithTouches(event.get(), { touch });
    EXPECT_EQ(event->hidEvent(), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);

    // Back again: the next call loads it.
    PlatformLibraryRestoreDefaults();
    // No reset comes before this call, which shows that the failed load was not remembered.
    TactoAdditions::tacto_setIOHIDEventWithTouches(event.get(), { touch });
    ASSERT_TRUE(handEvent());
    EXPECT_EQ(handEvent()->children.size(), 1u);
    event->setHIDEvent(nullptr);
    // After all the failed and partial builds, no event may be left alive.
    EXPECT_EQ(IOHIDEventLiveCount(), before);
}
