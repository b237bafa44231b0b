/*
 * Checks a touch record that can be filled by hand, taken as a snapshot of a live UITouch, or
 * copied. One helper builds the live kind and one the plain kind; the tests share no state and can
 * run in any order.
 */
#include "BVTouch.h"
#include "NSDate.h"
#include "UIGestureRecognizer.h"
#include "UITouch.h"
#include "UIWindow.h"

#include <gtest/gtest.h>

namespace {

Ref<UITouch> liveTouch(UITouchPhase phase, CGPoint location, double timestamp)
{
    auto touch = make<UITouch>();
    touch->setPhase(phase);
    touch->setLocationInWindow(location, true);
    touch->setTimestamp(timestamp);
    return touch;
}

// The phase is a plain integer, so values that name no UITouchPhase can be set as well; the id
// stays unset.
Ref<BVTouch> touchAt(NSInteger phase, CGPoint location)
{
    auto touch = BVTouch::touch();
    touch->setPhase(phase);
    touch->setLocationInWindow(location);
    return touch;
}

}

TEST(BVTouch, DescriptionNamesThePhaseAndRoundsTheLocation)
{
    struct Case {
        NSInteger phase;
        CGPoint location;
        const char* text;
    };
    // Locations go to the nearest whole number, so 10.4 gives 10 and -1.6 gives -2, where cutting
    // off would give -1. Phases beyond 0 to 4 have no name and print as their number.
    for (const Case& c : {
             Case { 3, { 10.4, 20.6 }, "<BVTouch phase:UITouchPhaseEnded location:(10, 21)>" },
             Case { 0, { 0, 0 }, "<BVTouch phase:UITouchPhaseBegan location:(0, 0)>" },
             Case { 2, { -1.6, 3.5 }, "<BVTouch phase:UITouchPhaseStationary location:(-2, 4)>" },
             Case { 4, { 1, 1 }, "<BVTouch phase:UITouchPhaseCanceled location:(1, 1)>" },
             Case { 9, { 1, 1 }, "<BVTouch phase:9 location:(1, 1)>" },
             Case { -1, { 1, 1 }, "<BVTouch phase:-1 location:(1, 1)>" },
         })
        EXPECT_EQ(touchAt(c.phase, c.location)->description(), c.text);
}

TEST(BVTouch, SnapshotOfALiveTouch)
{
    auto live = liveTouch(UITouchPhaseMoved, { 12.25, 40.5 }, 1234.5);
    auto snapshot = BVTouch::touchWithTouch(live.get());
    // The id is the live touch's address as text. It stays the same as long as that object lives,
    // and differs from that of another touch alive at the same time.
    EXPECT_EQ(snapshot->uiTouchId()->UTF8String(), objc::format("%p", static_cast<const void*>(live.get())));
    EXPECT_EQ(snapshot->timestamp(), 1234.5);
    EXPECT_EQ(snapshot->phase(), UITouchPhaseMoved);
    EXPECT_EQ(snapshot->locationInWindow(), CGPointMake(12.25, 40.5));
    // The same live touch later in its sequence keeps its id; another touch differs.
    live->setPhase(UITouchPhaseEnded);
    EXPECT_TRUE(BVTouch::touchWithTouch(live.get())->uiTouchId()->isEqual(snapshot->uiTouchId()));
    auto other = liveTouch(UITouchPhaseBegan, {}, 0);
    EXPECT_FALSE(BVTouch::touchWithTouch(other.get())->uiTouchId()->isEqual(snapshot->uiTouchId()));
}

TEST(BVTouch, PlainTouchIsStampedNow)
{
    double before = NSDate::currentTimeIntervalSinceReferenceDate();
    auto touch = BVTouch::touch();
    // Readings on both sides bracket the stamp; equality is allowed because the clock may not
    // advance between calls.
    double after = NSDate::currentTimeIntervalSinceReferenceDate();
    EXPECT_FALSE(touch->uiTouchId());
    EXPECT_GE(touch->timestamp(), before);
    EXPECT_LE(touch->timestamp(), after);
    EXPECT_EQ(touch->phase(), 0);
    EXPECT_EQ(touch->locationInWindow(), CGPointZero);
}

TEST(BVTouch, CopyIsANewTouchWithTheSameFields)
{
    // Every field gets a value other than its default, so one that the copy missed would show.
    auto touch = touchAt(1, { 3, 4 });
    touch->setUiTouchId("0x1"_ns.get());
    touch->setTimestamp(7.5);
    auto copy = touch->copy();
    EXPECT_NE(copy.get(), touch.get());
    EXPECT_EQ(copy->uiTouchId()->UTF8String(), "0x1");
    EXPECT_EQ(copy->timestamp(), 7.5);
    EXPECT_EQ(copy->phase(), 1);
    EXPECT_EQ(copy->locationInWindow(), CGPointMake(3, 4));
}
