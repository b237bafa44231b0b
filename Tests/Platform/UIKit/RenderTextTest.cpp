#include "InkTestSupport.h"

#include "CGContext.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UITextRendering.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <string>

namespace {

// The box around every pixel with ink in it; null when nothing was drawn.
CGRect inkBox(const CGImage* image)
{
    return uikit_test::inkBox(image, [](uint32_t pixel) { return pixel >> 24 > 0x40; });
}

struct RenderTextTest : testing::Test {
    Ref<UIFont> font = UIFont::fontWithName("Helvetica", 16);

    Ref<UIImage> draw(const std::string& text, CGRect rect, UITextStyle style, CGSize canvas = CGSizeMake(200, 100))
    {
        UIGraphicsBeginImageContextWithOptions(canvas, false, 1);
        UITextDrawInRect(text, rect, style);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    // What Pango draws of the whole text laid out at once, in black from
    // the canvas's top left, wrapping as the style says within `width`.
    Ref<UIImage> drawWhole(const std::string& text, CGFloat width, const UITextStyle& style, CGSize canvas)
    {
        UIGraphicsBeginImageContextWithOptions(canvas, false, 1);
        cairo_t* cr = UIGraphicsGetCurrentContext()->cairo();
        PangoLayout* layout = pango_cairo_create_layout(cr);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        cairo_font_options_destroy(options);
        pango_layout_context_changed(layout);
        pango_layout_set_font_description(layout, style.font->pangoDescription());
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, style.lineBreakMode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, style.alignment == NSTextAlignmentCenter ? PANGO_ALIGN_CENTER : style.alignment == NSTextAlignmentRight ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, style.alignment == NSTextAlignmentJustified);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }
};

TEST_F(RenderTextTest, MeasuresGrowWithTextAndWrap)
{
    UITextStyle style { .font = font.get() };
    CGSize unbounded { 0, 0 };
    CGSize one = UITextSize("Hello", style, unbounded);
    CGSize two = UITextSize("Hello Hello", style, unbounded);
    EXPECT_GT(one.width, 20);
    EXPECT_GT(two.width, 1.8 * one.width);
    EXPECT_EQ(one.height, two.height);
    EXPECT_GE(one.height, 16);
    EXPECT_LE(one.height, 24);

    CGSize wrapped = UITextSize("Hello Hello Hello", style, { one.width + 4, 0 });
    EXPECT_LE(wrapped.width, one.width + 4);
    EXPECT_GE(wrapped.height, 3 * one.height - 1);

    style.numberOfLines = 1;
    style.lineBreakMode = NSLineBreakByTruncatingTail;
    CGSize truncated = UITextSize("Hello Hello Hello", style, { one.width + 4, 0 });
    EXPECT_EQ(truncated.height, one.height);

    auto bigger = UIFont::fontWithName("Helvetica", 32);
    EXPECT_GT(UITextSize("Hello", { .font = bigger.get() }, unbounded).height, 1.8 * one.height);
    EXPECT_EQ(UITextSize("", style, unbounded).width, 0);
}

TEST_F(RenderTextTest, DrawsInkInTheColourWithinTheRect)
{
    auto image = draw("Hello", CGRectMake(20, 30, 150, 40), { .font = font.get(), .color = UIColor::redColor()->CGColor() });
    CGRect ink = inkBox(image->CGImage());
    ASSERT_FALSE(CGRectIsNull(ink));
    EXPECT_TRUE(CGRectContainsRect(CGRectMake(20, 30, 150, 40), ink)) << NSStringFromCGRect(ink);
    EXPECT_LT(ink.origin.x, 24);
    EXPECT_LT(ink.origin.y, 36);
    // The densest pixel of the word is the colour asked for.
    uint32_t best = 0;
    for (size_t y = 30; y < 70; ++y)
        for (size_t x = 20; x < 170; ++x)
            best = std::max(best, image->CGImage()->pixelAt(x, y));
    EXPECT_EQ(best, 0xffff0000u);
}

TEST_F(RenderTextTest, AlignmentPlacesTheLine)
{
    CGRect rect = CGRectMake(0, 0, 200, 30);
    CGRect left = inkBox(draw("Hi", rect, { .font = font.get(), .alignment = NSTextAlignmentLeft })->CGImage());
    CGRect centre = inkBox(draw("Hi", rect, { .font = font.get(), .alignment = NSTextAlignmentCenter })->CGImage());
    CGRect right = inkBox(draw("Hi", rect, { .font = font.get(), .alignment = NSTextAlignmentRight })->CGImage());
    EXPECT_LT(CGRectGetMaxX(left), 40);
    EXPECT_NEAR(CGRectGetMidX(centre), 100, 4);
    EXPECT_GT(right.origin.x, 160);
}

TEST_F(RenderTextTest, CutAtTheBottomOfTheRect)
{
    std::string text = "one two three four five six seven eight nine ten eleven twelve";
    CGRect ink = inkBox(draw(text, CGRectMake(0, 0, 60, 25), { .font = font.get() })->CGImage());
    EXPECT_LE(CGRectGetMaxY(ink), 25);
    EXPECT_LE(CGRectGetMaxX(ink), 60);
}

TEST_F(RenderTextTest, BadBytesAndMissingPiecesAreSafe)
{
    std::string bad = "ok \xff\xfe bad";
    EXPECT_GT(UITextSize(bad, { .font = font.get() }, { 0, 0 }).width, 0);
    EXPECT_FALSE(CGRectIsNull(inkBox(draw(bad, CGRectMake(0, 0, 200, 30), {})->CGImage()))) << "default font and colour";
    EXPECT_EQ(UITextDrawInRect("no context", CGRectMake(0, 0, 10, 10), {}), CGSizeZero);
    // Drawn at a point: one line, not wrapped.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(300, 50), false, 1);
    CGSize size = UITextDrawAtPoint("a long line that is not wrapped", { 5, 5 }, { .font = font.get() });
    UIGraphicsEndImageContext();
    EXPECT_GT(size.width, 150);
    EXPECT_LT(size.height, 25);
}

// A long text is laid out a piece at a time (Pango takes time quadratic in
// the length of a run it must break between characters); the pieces join
// into the very lines Pango gives the whole text.
TEST_F(RenderTextTest, ALongWrappedTextDrawsAsLaidOutWhole)
{
    std::string words;
    for (int i = 0; words.size() < 2500; ++i)
        words += i % 7 == 6 ? "paragraph.\n" : "words of prose " + std::string(static_cast<size_t>(i % 5), 'x') + " ";
    std::string token = "a token: " + std::string(2500, 'y') + " and after it, a few words.";
    std::string mixed = words.substr(0, 900) + std::string(700, 'q') + "\n\n" + words.substr(0, 900);
    struct Case {
        const char* name;
        const std::string& text;
        NSTextAlignment alignment;
        NSLineBreakMode mode;
    };
    const Case cases[] = {
        { "words", words, NSTextAlignmentLeft, NSLineBreakByWordWrapping },
        { "words centred", words, NSTextAlignmentCenter, NSLineBreakByWordWrapping },
        { "words justified", words, NSTextAlignmentJustified, NSLineBreakByWordWrapping },
        { "words by character", words, NSTextAlignmentLeft, NSLineBreakByCharWrapping },
        { "a long token", token, NSTextAlignmentLeft, NSLineBreakByWordWrapping },
        { "paragraphs around a token", mixed, NSTextAlignmentCenter, NSLineBreakByClipping },
    };
    for (const Case& c : cases) {
        UITextStyle style { .font = font.get(), .alignment = c.alignment, .lineBreakMode = c.mode };
        CGSize size = UITextSize(c.text, style, { 300, 0 });
        ASSERT_GT(size.height, 300) << c.name;
        CGSize canvas { 300, size.height + 10 };
        auto pieces = draw(c.text, CGRectMake(0, 0, 300, 0), style, canvas);
        auto whole = drawWhole(c.text, 300, style, canvas);
        EXPECT_EQ(uikit_test::differingPixels(pieces->CGImage(), whole->CGImage()), 0u) << c.name;
        CGRect ink = inkBox(whole->CGImage());
        EXPECT_GT(CGRectGetMaxY(ink), size.height - 30) << c.name << ": the size holds every line";
        EXPECT_LE(CGRectGetMaxY(ink), size.height) << c.name;
    }
}

// One clipped line is never wrapped, however long: it keeps one line's
// height and shows its start, or its end when asked, at the rect's edge.
TEST_F(RenderTextTest, OneLongLineShowsItsStartOrItsEnd)
{
    std::string line = "START" + std::string(5000, 'y') + "END";
    UITextStyle style { .font = font.get(), .lineBreakMode = NSLineBreakByClipping, .numberOfLines = 1 };
    CGFloat lineHeight = UITextSize("Xg", style, CGSizeZero).height;
    EXPECT_EQ(UITextSize(line, style, { 150, 0 }), CGSizeMake(150, lineHeight));
    UITextStyle fromEnd = style;
    fromEnd.showsLineEnd = true;
    EXPECT_EQ(UITextSize(line, fromEnd, { 150, 0 }), CGSizeMake(150, lineHeight));

    CGRect rect = CGRectMake(20, 10, 150, 30);
    auto start = draw(line, rect, style);
    auto startAlone = draw("START" + std::string(40, 'y'), rect, style);
    EXPECT_EQ(uikit_test::differingPixels(start->CGImage(), startAlone->CGImage()), 0u);
    auto end = draw(line, rect, fromEnd);
    auto endAlone = draw(std::string(40, 'y') + "END", rect, fromEnd);
    EXPECT_EQ(uikit_test::differingPixels(end->CGImage(), endAlone->CGImage()), 0u);
    EXPECT_NE(uikit_test::differingPixels(start->CGImage(), end->CGImage()), 0u);
    for (const auto& image : { start, end }) {
        CGRect ink = inkBox(image->CGImage());
        EXPECT_TRUE(CGRectContainsRect(rect, ink)) << NSStringFromCGRect(ink);
        EXPECT_LT(CGRectGetHeight(ink), lineHeight + 1) << "one line";
    }

    // A line that fits is aligned to the pixel as Pango aligns it.
    for (NSTextAlignment alignment : { NSTextAlignmentLeft, NSTextAlignmentCenter, NSTextAlignmentRight }) {
        for (CGFloat width : { 150.0, 149.5 }) {
            style.alignment = alignment;
            auto line = draw("Short line", CGRectMake(0, 0, width, 0), style);
            auto aligned = drawWhole("Short line", width, style, CGSizeMake(200, 100));
            EXPECT_EQ(uikit_test::differingPixels(line->CGImage(), aligned->CGImage()), 0u) << alignment << " in " << width;
        }
    }
}

}
