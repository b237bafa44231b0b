/*
 * Exercises a button's titles and colours for each state, its key-value and selector access, its
 * label layout and its touch handling. The first three tests use buttons outside a window. The
 * touch tests put one in the fixture's window and send touches in window coordinates. A target
 * object receives the resulting actions, and its counters show which touches got through.
 */
#include "TextInputTestSupport.h"
#include "UIKitTestSupport.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIButton.h"

#include <gtest/gtest.h>

using namespace uikit_test;

namespace {

// Counts the actions it receives and notes the sender's state at each.
class UIButtonTestTarget : public NSObject {
    OBJC_CLASS(UIButtonTestTarget, NSObject)
public:
    void upInside(NSObject* sender)
    {
        ++taps;
        if (auto* button = objc_cast<UIButton>(sender))
            highlightedAtAction = button->isHighlighted();
    }
    void down(NSObject*) { ++downs; }
    int taps = 0;
    int downs = 0;
    // Starts true, so an expectation of false holds only if upInside ran with a UIButton as sender
    // that was no longer highlighted.
    bool highlightedAtAction = true;

    static void describe(objc::ClassBuilder<UIButtonTestTarget>& b)
    {
        b.method<&UIButtonTestTarget::upInside>("upInside:");
        b.method<&UIButtonTestTarget::down>("down:");
    }
};
OBJC_IMPLEMENT_CLASS(UIButtonTestTarget)

class UIButtonTestSubclass : public UIButton {
    // Adds nothing to UIButton; it exists so that a factory result can be told apart by its class.
    OBJC_CLASS(UIButtonTestSubclass, UIButton)
public:
    using UIButton::UIButton;
};
OBJC_IMPLEMENT_CLASS(UIButtonTestSubclass)

}

TEST(UIButton, TitlesAndColoursPerStateFallBackToNormal)
{
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setTitle("Normal", UIControlStateNormal);
    button->setTitle("Pressed", UIControlStateHighlighted);
    // Selected gets a colour but no title, so title and colour must be looked up separately for
    // that state.
    button->setTitleColor(UIColor::redColor().get(), UIControlStateSelected);

    struct Case {
        UIControlState state;
        const char* title;
    };
    // The last row is a combination with no entry of its own. It falls straight back to the normal
    // title and does not borrow "Pressed" from its highlighted part.
    const Case cases[] = {
        { UIControlStateNormal, "Normal" },
        { UIControlStateHighlighted, "Pressed" },
        { UIControlStateDisabled, "Normal" },
        { UIControlStateSelected, "Normal" },
        { UIControlStateSelected | UIControlStateHighlighted, "Normal" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(button->titleForState(c.state)), c.title) << c.state;
        auto viaRuntime = msgSend<Ref<NSObject>>(button.get(), "titleForState:"_sel, c.state);
        EXPECT_EQ(text(objc_cast<NSString>(viaRuntime.get())), c.title) << c.state;
    }

    // The title label and the current values follow the state.
    EXPECT_EQ(text(button->titleLabel()->text()), "Normal");
    button->setHighlighted(true);
    EXPECT_EQ(text(button->currentTitle()), "Pressed");
    EXPECT_EQ(text(button->titleLabel()->text()), "Pressed");
    // Highlighted has to be cleared first: both flags together form a combined state, for which no
    // red was set.
    button->setHighlighted(false);
    button->setSelected(true);
    EXPECT_EQ(text(button->titleLabel()->text()), "Normal");
    EXPECT_TRUE(button->currentTitleColor()->isEqual(UIColor::redColor().get()));
    EXPECT_TRUE(button->titleLabel()->textColor()->isEqual(UIColor::redColor().get()));

    // Removing the normal title leaves states without their own with none.
    button->setTitle(static_cast<NSString*>(nullptr), UIControlStateNormal);
    // The button is still selected here, so its title had been coming from the normal entry.
    EXPECT_FALSE(button->currentTitle());
    EXPECT_FALSE(button->titleLabel()->text());
    EXPECT_EQ(text(button->titleForState(UIControlStateHighlighted)), "Pressed");
}

TEST(UIButton, KeyValueCodingAndTheRuntimeFactory)
{
    // The message goes to the class object and yields a plain NSObject, which must be cast before
    // the button's own methods can be called.
    Ref<NSObject> made = msgSend<Ref<NSObject>>(UIButton::staticClass(), "buttonWithType:"_sel, long(UIButtonTypeInfoLight));
    auto* button = objc_cast<UIButton>(made.get());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->buttonType(), UIButtonTypeInfoLight);
    // No frame was set, so this size comes from the button type.
    EXPECT_EQ(button->frame().size, CGSizeMake(22, 22));
    auto type = objc_cast<NSNumber>(button->valueForKey("buttonType"));
    ASSERT_TRUE(type);
    EXPECT_EQ(type->longLongValue(), 3);
    EXPECT_FALSE(button->valueForKey("currentTitle")) << "no title reads as nil";
    button->setTitle("OK", UIControlStateNormal);
    EXPECT_EQ(text(objc_cast<NSString>(button->valueForKey("currentTitle").get())), "OK");
    EXPECT_EQ(button->valueForKey("titleLabel").get(), button->titleLabel());
    // Only the lookup is tested, not the values: key-value coding throws for a key it does not
    // know.
    for (const char* key : { "currentTitleColor", "tintColor", "contentEdgeInsets", "titleEdgeInsets", "imageEdgeInsets", "adjustsImageWhenHighlighted",
             "adjustsImageWhenDisabled", "showsTouchWhenHighlighted", "reversesTitleShadowWhenHighlighted", "currentTitleShadowColor", "enabled" })
        EXPECT_NO_THROW(button->valueForKey(key)) << key;
    EXPECT_THROW(button->setValue(NSString::create("x").get(), "currentTitle"), NSException) << "current title is read-only";

    // Sent to a subclass, the factory makes the subclass.
    Ref<NSObject> sub = msgSend<Ref<NSObject>>(UIButtonTestSubclass::staticClass(), "buttonWithType:"_sel, long(UIButtonTypeCustom));
    ASSERT_TRUE(sub);
    // Comparing the exact class matters, because a cast to UIButton would also accept a plain
    // button.
    EXPECT_EQ(sub->isa(), UIButtonTestSubclass::staticClass());
    EXPECT_EQ(NSClassFromString("UIButton"), UIButton::staticClass());
}

TEST(UIButton, TitleLabelIsCentredAndDoesNotTakeTouches)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 200, 60));
    button->setTitle("Go", UIControlStateNormal);
    button->layoutIfNeeded();
    // The frame is in the button's coordinates, where the centre of 200 by 60 is (100, 30). The
    // tolerance of 1 leaves room for rounding.
    CGRect label = button->titleLabel()->frame();
    EXPECT_GT(label.size.width, 0);
    EXPECT_NEAR(CGRectGetMidX(label), 100, 1);
    EXPECT_NEAR(CGRectGetMidY(label), 30, 1);
    EXPECT_EQ(button->hitTest(CGPointMake(100, 30), nullptr), button.get());

    button->sizeToFit();
    // With no image and no insets set, the fitted button is exactly as large as the label measured
    // before.
    EXPECT_EQ(button->frame().size, label.size);
}

class UIButtonTouches : public UIKitTest {
protected:
    // Each test gets a new fixture and so a new target, with its counts at zero.
    Ref<UIButtonTestTarget> target = make<UIButtonTestTarget>();
};

TEST_F(UIButtonTouches, TapOnTheTitleFiresTouchUpInsideOnce)
{
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    // Covers x 60 to 260 and y 100 to 144, which puts the centre at (160, 122).
    button->setFrame(CGRectMake(60, 100, 200, 44));
    button->setTitle("OK", UIControlStateNormal);
    button->setTitle("Pressing", UIControlStateHighlighted);
    window->addSubview(button.get());
    button->addTarget(target.get(), "upInside:"_sel, UIControlEventTouchUpInside);
    button->addTarget(target.get(), "down:"_sel, UIControlEventTouchDown);

    // Down in the middle, where the title label lies.
    Ref<UITouch> touch = makeTouch(window.get(), { 160, 122 });
    send({ touch.get() });
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(text(button->titleLabel()->text()), "Pressing");
    EXPECT_EQ(target->downs, 1);
    EXPECT_EQ(target->taps, 0);
    // The point is unchanged, so only the phase differs: the release inside the button is what
    // fires the action.
    move(touch.get(), { 160, 122 }, UITouchPhaseEnded);
    send({ touch.get() });
    EXPECT_EQ(target->taps, 1);
    EXPECT_FALSE(target->highlightedAtAction) << "the highlight is gone when the action arrives";
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(text(button->titleLabel()->text()), "OK");

    // Ten points in from the top left corner, so the area around the title must take taps too.
    tap(window.get(), { 70, 110 });
    EXPECT_EQ(target->taps, 2);

    // A disabled button and a tap elsewhere fire nothing.
    tap(window.get(), { 160, 400 });
    button->setEnabled(false);
    // This point fired before, so only the disabled state can keep the count at 2.
    tap(window.get(), { 160, 122 });
    EXPECT_EQ(target->taps, 2);
}

TEST_F(UIButtonTouches, DraggingOffTheButtonDropsTheHighlight)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(60, 100, 100, 40));
    window->addSubview(button.get());
    button->addTarget(target.get(), "upInside:"_sel, UIControlEventTouchUpInside);

    Ref<UITouch> touch = makeTouch(window.get(), { 100, 120 });
    send({ touch.get() });
    EXPECT_TRUE(button->isHighlighted());
    // The button ends at y 140, so this is 260 points below it. The touch is still down and the
    // button goes on tracking it.
    move(touch.get(), { 100, 400 });
    send({ touch.get() });
    EXPECT_FALSE(button->isHighlighted());
    // Coming back with the same touch restores the highlight without a new touch down.
    move(touch.get(), { 100, 125 });
    send({ touch.get() });
    EXPECT_TRUE(button->isHighlighted());
    // The touch jumps outside and ends in one step, so the highlight must go and no
    // touch-up-inside may fire.
    move(touch.get(), { 100, 400 }, UITouchPhaseEnded);
    send({ touch.get() });
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(target->taps, 0);
}
