/*
 * Builds synthetic touches at chosen points and checks the state they carry before anything is
 * delivered. The fixture nests a control in a view in the test window, so a point can land on any
 * of the three. A touch is given a window location, the view found by the window's hit test and
 * the clock's current time; later moves and phase changes must renew that time. From system
 * version 9 on it must also hold a hand event with one finger.
 */
#include "BVHierarchyTestSupport.h"

#include "TactoHIDEvent.h"
#include "UIControl.h"
#include "UITouch+TactoAdditions.h"

#include <gtest/gtest.h>

using namespace bv_test;

namespace {

class TouchSynthesisTest : public uikit_test::UIKitTest {
protected:
    void SetUp() override
    {
        UIKitTest::SetUp();
        // In window coordinates the target covers x 100 to 200 and y 200 to 260, and the button
        // inside it covers x 110 to 140 and y 210 to 230.
        target = addView(window.get(), CGRectMake(100, 200, 100, 60));
        button = make<UIControl>(CGRectMake(10, 10, 30, 20));
        target->addSubview(button.get());
    }
    Ref<UIView> target;
    Ref<UIControl> button;
};

}

TEST_F(TouchSynthesisTest, TouchCarriesWindowLocationHitViewPhaseAndTime)
{
    // Moving the clock first shows that the timestamp is read when the touch is made.
    clock.advance(5);
    Ref<UITouch> touch = TactoAdditions::initAtPoint(CGPointMake(5, 5), target.get());
    EXPECT_EQ(touch->window(), window.get());
    EXPECT_TRUE(CGPointEqualToPoint(touch->locationInWindow(), CGPointMake(105, 205))) << "converted into the window";
    EXPECT_TRUE(CGPointEqualToPoint(touch->previousLocationInWindow(), CGPointMake(105, 205)));
    EXPECT_EQ(touch->view(), target.get());
    EXPECT_EQ(touch->gestureView(), target.get());
    EXPECT_EQ(touch->phase(), UITouchPhaseBegan);
    EXPECT_EQ(touch->tapCount(), 1u);
    EXPECT_TRUE(touch->isFirstTouchForView());
    EXPECT_TRUE(touch->isTap());
    EXPECT_DOUBLE_EQ(touch->timestamp(), clock.now());
}

TEST_F(TouchSynthesisTest, TheWindowsHitTestPicksTheView)
{
    struct Case {
        const char* name;
        CGPoint windowPoint;
        UIView* expected;
    };
    auto fallback = make<UIView>(CGRectMake(0, 0, 10, 10));
    // The point (125, 215) is (15, 5) inside the button, while (180, 250) is in the target but
    // past the button's edges. At (-10, -10) the hit test finds nothing, and just then the
    // fallback view is used.
    const Case cases[] = {
        { "a button inside the target", { 125, 215 }, button.get() },
        { "the target itself", { 180, 250 }, target.get() },
        { "nothing but the window", { 10, 10 }, window.get() },
        { "outside the window", { -10, -10 }, fallback.get() },
    };
    for (const Case& c : cases) {
        Ref<UITouch> touch = TactoAdditions::initAtPoint(c.windowPoint, window.get(), fallback.get());
        EXPECT_EQ(touch->view(), c.expected) << c.name;
        EXPECT_EQ(touch->gestureView(), c.expected) << c.name;
    }
    // A hidden target is not hit, so the touch goes to what lies behind it.
    target->setHidden(true);
    EXPECT_EQ(TactoAdditions::initAtPoint(CGPointMake(5, 5), target.get())->view(), window.get());
}

TEST_F(TouchSynthesisTest, InitInViewUsesTheMiddleOfTheFrameSize)
{
    // Half the 100 by 60 frame size is (50, 30), whereas the middle of these bounds would be (80,
    // 70).
    target->setBounds(CGRectMake(30, 40, 100, 60));
    Ref<UITouch> touch = TactoAdditions::initInView(target.get());
    // (50, 30) of the view's own space, which is shifted by its bounds origin.
    EXPECT_TRUE(CGPointEqualToPoint(touch->locationInView(target.get()), CGPointMake(50, 30)));
}

TEST_F(TouchSynthesisTest, MovingAndPhaseChangesRenewTheTimestamp)
{
    Ref<UITouch> touch = TactoAdditions::initAtPoint(CGPointMake(10, 10), window.get(), nullptr);
    clock.advance(0.5);
    TactoAdditions::setLocationInWindow(touch.get(), CGPointMake(20, 30));
    EXPECT_TRUE(CGPointEqualToPoint(touch->locationInWindow(), CGPointMake(20, 30)));
    EXPECT_TRUE(CGPointEqualToPoint(touch->previousLocationInWindow(), CGPointMake(10, 10)));
    EXPECT_DOUBLE_EQ(touch->timestamp(), clock.now());
    clock.advance(0.25);
    TactoAdditions::setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseEnded);
    EXPECT_EQ(touch->phase(), UITouchPhaseEnded);
    EXPECT_DOUBLE_EQ(touch->timestamp(), clock.now());
}

TEST_F(TouchSynthesisTest, EachTouchCarriesItsOwnHandEventFromNineOn)
{
    struct Case {
        NSOperatingSystemVersion version;
        bool hasHandEvent;
    };
    const Case cases[] = { { { 7, 1, 2 }, false }, { { 8, 4, 0 }, false }, { { 9, 0, 0 }, true }, { { 10, 3, 1 }, true } };
    for (const Case& c : cases) {
        // Declared inside the loop so that one case's version override ends before the next
        // begins.
        ScopedSystemVersion version(c.version);
        Ref<UITouch> touch = TactoAdditions::initAtPoint(CGPointMake(50, 60), window.get(), nullptr);
        auto* box = objc_cast<IOHIDEvent>(touch->hidEvent());
        ASSERT_EQ(box != nullptr, c.hasHandEvent) << c.version.majorVersion;
        if (!box)
            continue;
        IOHIDEventRef hand = box;
        EXPECT_EQ(hand->transducerType, kIOHIDDigitizerTransducerTypeHand);
        ASSERT_EQ(hand->children.size(), 1u);
        // The finger is a child of the hand event, and it is the child that carries the window
        // location.
        EXPECT_EQ(hand->children[0]->index, 1u);
        EXPECT_DOUBLE_EQ(hand->children[0]->x, 50);
        EXPECT_DOUBLE_EQ(hand->children[0]->y, 60);
    }
}
