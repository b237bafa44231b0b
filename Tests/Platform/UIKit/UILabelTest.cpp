/*
 * Checks a label's defaults, its key-value access, its measuring and its drawing. Sizes are mostly
 * compared with each other, such as wrapped text against one line, so the tests do not depend on
 * exact font metrics. Drawing is judged through `darkInk`, which renders the label on white and
 * boxes the dark pixels; text in white therefore counts as nothing drawn.
 */
#include "InkTestSupport.h"

#include "CGContext.h"
#include "ClassBuilder.h"
#include "NSValue.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UILabel.h"

#include <gtest/gtest.h>

namespace {

// Renders `view` alone on white at scale 1 and answers the box around the
// dark pixels, in points; null when nothing dark was drawn.
CGRect darkInk(UIView* view)
{
    // The label's frame is in this root's coordinates and the image is at scale 1, so the answered
    // box can be compared with the frame directly. Ink beyond 200 by 100 is not captured.
    auto root = make<UIView>(CGRectMake(0, 0, 200, 100));
    // The context is not opaque, and an untouched pixel of all zeros would pass the dark test
    // below. The white background keeps empty areas from counting as ink.
    root->setBackgroundColor(UIColor::whiteColor().get());
    root->addSubview(view);
    UIGraphicsBeginImageContextWithOptions(root->bounds().size, false, 1);
    root->layer()->renderInContext(UIGraphicsGetCurrentContext());
    Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // The view belongs to the caller and goes back without a parent, so it can be rendered again
    // in a new root.
    view->removeFromSuperview();
    // Dark: the green channel below half.
    return uikit_test::inkBox(image->CGImage(), [](uint32_t pixel) { return ((pixel >> 8) & 0xff) < 0x80; });
}

}

TEST(UILabel, DefaultsMatchThePlatform)
{
    auto label = make<UILabel>(CGRectMake(0, 0, 100, 20));
    EXPECT_FALSE(label->text());
    EXPECT_EQ(label->font()->pointSize(), 17);
    EXPECT_TRUE(label->textColor()->isEqual(UIColor::blackColor().get()));
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentLeft);
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_TRUE(label->isEnabled());
    EXPECT_FALSE(label->isUserInteractionEnabled());
    // A null font or colour brings the default back rather than leaving none.
    label->setFont(nullptr);
    label->setTextColor(nullptr);
    EXPECT_EQ(label->font()->pointSize(), 17);
    EXPECT_TRUE(label->textColor()->isEqual(UIColor::blackColor().get()));
}

TEST(UILabel, KeyValueCodingReadsThePlatformNames)
{
    auto label = make<UILabel>(CGRectMake(0, 0, 100, 20));
    label->setText("Hello");
    label->setEnabled(false);
    label->setShadowOffset(CGSizeMake(1, 2));

    auto text = objc_cast<NSString>(label->valueForKey("text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->UTF8String(), "Hello");
    auto enabled = objc_cast<NSNumber>(label->valueForKey("enabled"));
    ASSERT_TRUE(enabled);
    // The box keeps the type code of a bool, so a reader can tell a flag from a number.
    EXPECT_STREQ(enabled->objCType(), "B");
    EXPECT_FALSE(enabled->boolValue());
    EXPECT_TRUE(objc_cast<UIFont>(label->valueForKey("font")));
    auto offset = objc_cast<NSValue>(label->valueForKey("shadowOffset"));
    ASSERT_TRUE(offset);
    // Starts at zero, so a read that filled in nothing could not pass for 1 by 2.
    CGSize size {};
    ASSERT_TRUE(offset->getValue(size));
    EXPECT_EQ(size, CGSizeMake(1, 2));
    // Only whether each key resolves is checked here; the values are ignored.
    for (const char* key : { "textColor", "highlighted", "numberOfLines", "textAlignment", "adjustsFontSizeToFitWidth", "baselineAdjustment",
             "minimumFontSize", "highlightedTextColor", "shadowColor", "lineBreakMode" })
        EXPECT_NO_THROW(label->valueForKey(key)) << key;

    label->setValue(NSString::create("Set by key").get(), "text");
    EXPECT_EQ(label->text()->UTF8String(), "Set by key");
    EXPECT_EQ(NSClassFromString("UILabel"), UILabel::staticClass());
}

TEST(UILabel, SizeToFitFollowsTheTextAndLines)
{
    // A starting size of 40 by 5 suits neither the empty label nor the text, so fitting has to
    // change it both times.
    auto label = make<UILabel>(CGRectMake(10, 10, 40, 5));
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, CGSizeZero) << "no text takes no room";

    label->setText("Hello Hello Hello");
    label->sizeToFit();
    CGSize oneLine = label->frame().size;
    EXPECT_GT(oneLine.width, 40) << "a single line does not wrap at the current width";
    EXPECT_EQ(label->frame().origin, CGPointMake(10, 10));
    EXPECT_EQ(label->intrinsicContentSize(), oneLine);

    // Zero lifts the limit on lines. The zero height passed next does not cap the result either:
    // three words that need more than one line at 60 points must come back at least two lines
    // tall.
    label->setNumberOfLines(0);
    CGSize wrapped = label->sizeThatFits(CGSizeMake(60, 0));
    EXPECT_LE(wrapped.width, 60);
    EXPECT_GE(wrapped.height, 2 * oneLine.height);

    label->setFont(UIFont::systemFontOfSize(34).get());
    // 34 is twice the default size of 17, so a line should be about twice as tall; 1.5 leaves room
    // for rounding and line spacing.
    EXPECT_GT(label->sizeThatFits(CGSizeZero).height, oneLine.height * 1.5);
}

TEST(UILabel, DrawsItsTextCentredVerticallyAndAligned)
{
    struct Case {
        const char* name;
        NSTextAlignment alignment;
        bool inkLeft; // whether the ink starts in the left half
    };
    const Case cases[] = {
        { "left", NSTextAlignmentLeft, true },
        { "right", NSTextAlignmentRight, false },
    };
    // The label spans x 20 to 180 with its middle at 100. Two letters are far narrower than half
    // of that, so where the ink starts tells the alignment.
    for (const Case& c : cases) {
        auto label = make<UILabel>(CGRectMake(20, 10, 160, 80));
        label->setText("Hi");
        label->setTextAlignment(c.alignment);
        CGRect ink = darkInk(label.get());
        // Stops here when nothing was drawn, since the coordinates of a null rectangle would make
        // the checks below meaningless.
        ASSERT_FALSE(CGRectIsNull(ink)) << c.name;
        EXPECT_TRUE(CGRectContainsRect(label->frame(), ink)) << c.name;
        EXPECT_EQ(CGRectGetMinX(ink) < CGRectGetMidX(label->frame()), c.inkLeft) << c.name;
        // The middle is at y = 10 + 80 / 2 = 50. The 6 points of leeway are needed because a line
        // also has room for descenders, which "Hi" lacks, so its ink is not centred exactly within
        // the line.
        EXPECT_NEAR(CGRectGetMidY(ink), CGRectGetMidY(label->frame()), 6) << c.name;
    }

    auto empty = make<UILabel>(CGRectMake(20, 10, 160, 80));
    EXPECT_TRUE(CGRectIsNull(darkInk(empty.get())));
    auto white = make<UILabel>(CGRectMake(20, 10, 160, 80));
    white->setText("Hi");
    white->setTextColor(UIColor::whiteColor().get());
    EXPECT_TRUE(CGRectIsNull(darkInk(white.get()))) << "the text colour is used";
    // The ordinary text colour stays white, so any dark ink from here on can only come from the
    // highlighted colour.
    white->setHighlightedTextColor(UIColor::blackColor().get());
    white->setHighlighted(true);
    EXPECT_FALSE(CGRectIsNull(darkInk(white.get()))) << "highlighted text uses its own colour";
}
