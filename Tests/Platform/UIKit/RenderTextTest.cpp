#include "InkTestSupport.h"

#include "CGContext.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "TextShapes.h"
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

    // Drawn within `clip` when it is not null.
    Ref<UIImage> draw(const std::string& text, CGRect rect, UITextStyle style, CGSize canvas = CGSizeMake(200, 100), UITextLayoutCache* cache = nullptr,
        CGRect clip = CGRectNull)
    {
        UIGraphicsBeginImageContextWithOptions(canvas, false, 1);
        if (!CGRectIsNull(clip)) {
            cairo_rectangle(UIGraphicsGetCurrentContext()->cairo(), clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
            cairo_clip(UIGraphicsGetCurrentContext()->cairo());
        }
        UITextDrawInRect(text, rect, style, nullptr, cache);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    // The whole text laid out by Pango at once, as the style asks, wrapping
    // within `width` unless it is 0.
    static PangoLayout* wholeLayout(cairo_t* cr, const std::string& text, CGFloat width, const UITextStyle& style)
    {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        cairo_font_options_destroy(options);
        pango_layout_context_changed(layout);
        pango_layout_set_font_description(layout, style.font->pangoDescription());
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        if (width > 0) {
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
            pango_layout_set_wrap(layout, style.lineBreakMode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(layout, style.alignment == NSTextAlignmentCenter ? PANGO_ALIGN_CENTER : style.alignment == NSTextAlignmentRight ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
        pango_layout_set_justify(layout, style.alignment == NSTextAlignmentJustified);
        PangoEllipsizeMode ellipsize = style.lineBreakMode == NSLineBreakByTruncatingHead ? PANGO_ELLIPSIZE_START
            : style.lineBreakMode == NSLineBreakByTruncatingMiddle                       ? PANGO_ELLIPSIZE_MIDDLE
            : style.lineBreakMode == NSLineBreakByTruncatingTail                         ? PANGO_ELLIPSIZE_END
                                                                                         : PANGO_ELLIPSIZE_NONE;
        if (width > 0 && ellipsize != PANGO_ELLIPSIZE_NONE) {
            pango_layout_set_ellipsize(layout, ellipsize);
            pango_layout_set_height(layout, -static_cast<int>(style.numberOfLines));
        }
        return layout;
    }

    // What Pango draws of the whole text laid out at once, in black from
    // the canvas's top left, wrapping as the style says within `width`.
    Ref<UIImage> drawWhole(const std::string& text, CGFloat width, const UITextStyle& style, CGSize canvas)
    {
        UIGraphicsBeginImageContextWithOptions(canvas, false, 1);
        cairo_t* cr = UIGraphicsGetCurrentContext()->cairo();
        PangoLayout* layout = wholeLayout(cr, text, width, style);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    // The same, each line drawn by itself at its baseline, as a long text's
    // pieces are: cairo keeps a line's position to 1/256 of a pixel where
    // Pango keeps a layout's to 1/1024, which hex boxes show.
    Ref<UIImage> drawWholeByLines(const std::string& text, CGFloat width, const UITextStyle& style, CGSize canvas)
    {
        UIGraphicsBeginImageContextWithOptions(canvas, false, 1);
        cairo_t* cr = UIGraphicsGetCurrentContext()->cairo();
        PangoLayout* layout = wholeLayout(cr, text, width, style);
        cairo_set_source_rgb(cr, 0, 0, 0);
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            cairo_move_to(cr, static_cast<double>(logical.x) / PANGO_SCALE, static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE);
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        } while (pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        g_object_unref(layout);
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    // The size Pango gives the whole text wrapped within `width`, in
    // points rounded up, no wider than the width.
    static CGSize wholeSize(const std::string& text, CGFloat width, const UITextStyle& style)
    {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(1, 1), false, 1);
        PangoLayout* layout = wholeLayout(UIGraphicsGetCurrentContext()->cairo(), text, width, style);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        pango_extents_to_pixels(&logical, nullptr);
        g_object_unref(layout);
        UIGraphicsEndImageContext();
        CGFloat wide = std::ceil(static_cast<CGFloat>(logical.width));
        return { width > 0 ? std::min(wide, std::ceil(width)) : wide, std::ceil(static_cast<CGFloat>(logical.height)) };
    }

    // The whole text laid out as one line and drawn in `rect`, clipped to
    // it: a line wider than the rect shows its start, or its end when the
    // style asks, on the side the line's direction puts it.
    Ref<UIImage> drawWholeLine(const std::string& text, CGRect rect, const UITextStyle& style, CGSize canvas)
    {
        UIGraphicsBeginImageContextWithOptions(canvas, false, 1);
        cairo_t* cr = UIGraphicsGetCurrentContext()->cairo();
        PangoLayout* layout = wholeLayout(cr, text, 0, style);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        bool rtl = pango_layout_get_line_readonly(layout, 0)->resolved_dir == PANGO_DIRECTION_RTL;
        int spare = static_cast<int>(rect.size.width * PANGO_SCALE) - logical.width;
        EXPECT_LT(spare, 0) << "a line wider than its rect";
        CGFloat x = style.showsLineEnd || rtl ? static_cast<CGFloat>(spare) / PANGO_SCALE : 0;
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, rect.origin.x + x, rect.origin.y);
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

namespace {

// Every shape of long text wraps in pieces into the very lines Pango gives
// the whole text: right-to-left runs without spaces, mixed directions,
// paragraphs of either direction, numbers, tabs, marks and emoji; aligned
// as the direction of each paragraph turns the alignment.
TEST_F(RenderTextTest, LongTextsOfEveryShapeWrapAsLaidOutWhole)
{
    std::vector<text_shapes::Shape> shapes = text_shapes::all();
    shapes.push_back({ "paragraphs of both directions", { "left to right\n", "ימין לשמאל\n", "123 456\n", "\n", "(!)\n", "عربي" } });
    shapes.push_back({ "numbers in hebrew", { "0123456789" }, "מספר: " });
    shapes.push_back({ "numbers in arabic", { "0123456789" }, "رقم: " });
    // Neutral runs between right-to-left words take their direction, from
    // both sides; a long one leaves lines starting and ending inside it.
    static const std::string exclaiming = std::string(250, '!') + " ";
    shapes.push_back({ "hebrew and punctuation in latin", { "אבג ", "... ", "דהו ", exclaiming }, "Start: " });
    // Numbers after right-to-left words keep their direction in a
    // left-to-right paragraph: lines that start inside them do not.
    static const std::string digits = [] {
        std::string run;
        for (int i = 0; i < 30; ++i)
            run += "0123456789";
        return run;
    }();
    shapes.push_back({ "numbers after hebrew in latin", { "אבג", digits, " דהו " }, "Start: " });
    // Letters that join on both sides: no line starts unjoined.
    shapes.push_back({ "joined arabic", { "بتثجحخسشصضطظعغفقكلمنهي" } });
    for (const text_shapes::Shape& shape : shapes) {
        std::string text = text_shapes::text(shape, std::string_view(shape.name) == "joined arabic" ? 6000 : 1500);
        std::string_view name = shape.name;
        bool both = name == "mixed runs" || name == "arabic words" || name == "hebrew in latin" || name == "paragraphs of both directions";
        for (NSTextAlignment alignment : { NSTextAlignmentLeft, NSTextAlignmentRight, NSTextAlignmentCenter, NSTextAlignmentJustified }) {
            if (!both && alignment != NSTextAlignmentLeft && alignment != NSTextAlignmentRight)
                continue;
            UITextStyle style { .font = font.get(), .color = nullptr, .alignment = alignment };
            CGSize size = UITextSize(text, style, { 300, 0 });
            EXPECT_EQ(size, wholeSize(text, 300, style)) << shape.name << ", alignment " << alignment;
            CGSize canvas { 300, size.height + 10 };
            auto pieces = draw(text, CGRectMake(0, 0, 300, 0), style, canvas);
            auto whole = drawWholeByLines(text, 300, style, canvas);
            EXPECT_EQ(uikit_test::differingPixels(pieces->CGImage(), whole->CGImage()), 0u) << shape.name << ", alignment " << alignment;
        }
    }
}

// One long line laid out from a piece gives the metrics and the pixels of
// the whole line, whatever its shape, showing its start or its end.
TEST_F(RenderTextTest, OneLongLineOfEveryShapeShowsAsLaidOutWhole)
{
    std::vector<text_shapes::Shape> shapes;
    for (const text_shapes::Shape& shape : text_shapes::all()) {
        if (std::string_view(shape.name) != "lines")
            shapes.push_back(shape);
    }
    // Columns wider than a tab stop, so that the stops fall where the line's do.
    shapes.push_back({ "wide columns", { "the first column\t", "a wider second column\t" } });
    shapes.push_back({ "hebrew then latin", { "abcdefghij" }, "שלום עולם " });
    auto serif = UIFont::fontWithName("TimesNewRomanPSMT", 150);
    CGRect rect = CGRectMake(20, 10, 150, 30);
    for (const text_shapes::Shape& shape : shapes) {
        std::string text = text_shapes::text(shape, 1500);
        for (bool fromEnd : { false, true }) {
            UITextStyle style { .font = font.get(), .color = nullptr, .lineBreakMode = NSLineBreakByClipping, .numberOfLines = 1, .showsLineEnd = fromEnd };
            CGSize whole = wholeSize(text, 0, style);
            EXPECT_EQ(UITextSize(text, style, { 150, 0 }), CGSizeMake(150, whole.height)) << shape.name << (fromEnd ? ", its end" : ", its start");
            auto pieces = draw(text, rect, style);
            auto reference = drawWholeLine(text, rect, style, CGSizeMake(200, 100));
            EXPECT_EQ(uikit_test::differingPixels(pieces->CGImage(), reference->CGImage()), 0u) << shape.name << (fromEnd ? ", its end" : ", its start");
        }
    }

    // A tab near the end of a long line is measured from the line's start.
    for (std::string text : { std::string(3000, 'y') + "\tthe end", std::string(3000, 'y') + "\tone\ttwo\t" }) {
        UITextStyle style { .font = font.get(), .color = nullptr, .lineBreakMode = NSLineBreakByClipping, .numberOfLines = 1, .showsLineEnd = true };
        auto pieces = draw(text, rect, style);
        auto reference = drawWholeLine(text, rect, style, CGSizeMake(200, 100));
        EXPECT_EQ(uikit_test::differingPixels(pieces->CGImage(), reference->CGImage()), 0u) << "a tab after " << text.find('\t') << " characters";
    }

    // A font taller than the line's own further along still sets its
    // height and baseline (the serif's missing bold capital comes from its
    // bold face, a little taller).
    std::string tall = std::string(3000, 'y') + "\U0001D400";
    UITextStyle style { .font = serif.get(), .color = nullptr, .lineBreakMode = NSLineBreakByClipping, .numberOfLines = 1 };
    ASSERT_GT(wholeSize(tall, 0, style).height, wholeSize("y", 0, style).height);
    EXPECT_EQ(UITextSize(tall, style, { 150, 0 }), CGSizeMake(150, wholeSize(tall, 0, style).height));
    CGRect tallRect = CGRectMake(20, 10, 150, 200);
    auto pieces = draw(tall, tallRect, style, CGSizeMake(200, 250));
    auto reference = drawWholeLine(tall, tallRect, style, CGSizeMake(200, 250));
    EXPECT_EQ(uikit_test::differingPixels(pieces->CGImage(), reference->CGImage()), 0u) << "the baseline of the whole line";
}

// A long line truncated at its end, its start or its middle shows what
// Pango shows of the whole line truncated, whatever its shape.
TEST_F(RenderTextTest, ALongTruncatedLineShowsAsTruncatedWhole)
{
    std::vector<text_shapes::Shape> shapes;
    for (const text_shapes::Shape& shape : text_shapes::all()) {
        if (std::string_view(shape.name) != "lines")
            shapes.push_back(shape);
    }
    shapes.push_back({ "wide columns", { "the first column\t", "a wider second column\t" } });
    for (const text_shapes::Shape& shape : shapes) {
        std::string text = text_shapes::text(shape, 1500);
        for (NSLineBreakMode mode : { NSLineBreakByTruncatingTail, NSLineBreakByTruncatingHead, NSLineBreakByTruncatingMiddle }) {
            for (NSTextAlignment alignment : { NSTextAlignmentLeft, NSTextAlignmentCenter }) {
                UITextStyle style { .font = font.get(), .color = nullptr, .alignment = alignment, .lineBreakMode = mode, .numberOfLines = 1 };
                std::string what = std::string(shape.name) + ", mode " + std::to_string(mode) + ", alignment " + std::to_string(alignment);
                EXPECT_EQ(UITextSize(text, style, { 180, 0 }), wholeSize(text, 180, style)) << what;
                auto pieces = draw(text, CGRectMake(0, 0, 180, 0), style);
                auto whole = drawWhole(text, 180, style, CGSizeMake(200, 100));
                EXPECT_EQ(uikit_test::differingPixels(pieces->CGImage(), whole->CGImage()), 0u) << what;
            }
        }
    }
}

// A one-line style shows breaks between lines as spaces: one line, the same
// on either side of the length at which a line goes in pieces.
TEST_F(RenderTextTest, AOneLineStyleKeepsLineBreaksOnItsLine)
{
    UITextStyle style { .font = font.get(), .color = nullptr, .lineBreakMode = NSLineBreakByClipping, .numberOfLines = 1 };
    CGFloat lineHeight = UITextSize("Xg", style, CGSizeZero).height;
    for (const char* breaks : { "\n", "\r\n", "\r", "\u2028", "\u2029" }) {
        std::string text = std::string("one") + breaks + "two";
        EXPECT_EQ(UITextSize(text, style, CGSizeZero), UITextSize("one two", style, CGSizeZero)) << text;
        EXPECT_EQ(uikit_test::differingPixels(draw(text, CGRectMake(0, 0, 150, 30), style)->CGImage(), draw("one two", CGRectMake(0, 0, 150, 30), style)->CGImage()), 0u)
            << text;
    }
    for (size_t count : { 150, 250, 6000 }) {
        std::string lines;
        for (size_t i = 0; i < count; ++i)
            lines += "line\n";
        std::string spaced = lines;
        std::replace(spaced.begin(), spaced.end(), '\n', ' ');
        for (bool fromEnd : { false, true }) {
            style.showsLineEnd = fromEnd;
            EXPECT_EQ(UITextSize(lines, style, { 150, 0 }), CGSizeMake(150, lineHeight)) << count << " lines";
            auto drawn = draw(lines, CGRectMake(20, 10, 150, 30), style);
            auto reference = drawWholeLine(spaced, CGRectMake(20, 10, 150, 30), style, CGSizeMake(200, 100));
            EXPECT_EQ(uikit_test::differingPixels(drawn->CGImage(), reference->CGImage()), 0u) << count << " lines";
        }
    }
    // A label of one line, truncated, measures one line too.
    UITextStyle label { .font = font.get(), .color = nullptr, .lineBreakMode = NSLineBreakByTruncatingTail, .numberOfLines = 1 };
    EXPECT_EQ(UITextSize("one\ntwo", label, CGSizeZero).height, lineHeight);
    EXPECT_EQ(UITextSize("one\ntwo", label, { 20, 0 }).height, lineHeight);
}

// A cache lays a text out as the text alone is laid out, through typing,
// edits, a new width or style, and a direction that a later character
// turns; drawing the part that shows starts from what measuring left.
TEST_F(RenderTextTest, ACachedLayoutFollowsEveryChangeOfItsText)
{
    UITextLayoutCache cache;
    UITextStyle style { .font = font.get(), .color = nullptr };
    auto same = [&](const std::string& text, CGFloat width, const std::string& what) {
        EXPECT_EQ(UITextSize(text, style, { width, 0 }, &cache), UITextSize(text, style, { width, 0 })) << what;
    };
    auto charactersOf = [](const std::string& text, size_t bytes) {
        while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xc0) == 0x80)
            ++bytes;
        return text.substr(0, bytes);
    };
    for (const text_shapes::Shape& shape : text_shapes::all()) {
        std::string full = text_shapes::text(shape, 2500);
        for (size_t bytes = 1100; bytes < full.size(); bytes += 397)
            same(charactersOf(full, bytes), 300, std::string(shape.name) + ", typed to " + std::to_string(bytes));
        std::string edited = full;
        edited.insert(1, "x");
        same(edited, 300, std::string(shape.name) + ", edited near its start");
        same(charactersOf(full, full.size() / 2), 300, std::string(shape.name) + ", cut in half");
        same(full, 250, std::string(shape.name) + ", narrower");
    }
    std::string text = text_shapes::text(text_shapes::all()[4], 3000);
    style.alignment = NSTextAlignmentRight;
    same(text, 300, "aligned right");
    auto bigger = UIFont::fontWithName("Helvetica", 20);
    style.font = bigger.get();
    same(text, 300, "in a bigger font");
    style = { .font = font.get(), .color = nullptr };

    // Paragraphs without a strong character take the direction of the
    // text's first one, which a character typed after them sets.
    std::string neutral;
    for (int i = 0; i < 150; ++i)
        neutral += "12 - 34\n";
    same(neutral + "abc", 300, "neutral paragraphs, then latin");
    same(neutral + "abc\u05D0", 300, "neutral paragraphs, then latin and hebrew");
    same(neutral + "\u05D0", 300, "neutral paragraphs, then hebrew");

    // What shows is drawn from the point nearest above it.
    UITextLayoutCache drawing;
    std::string hebrew = text_shapes::text(text_shapes::all()[1], 4000);
    CGSize size = UITextSize(hebrew, style, { 300, 0 }, &drawing);
    CGSize canvas { 300, size.height };
    CGRect band = CGRectMake(0, size.height - 200, 300, 100);
    auto cached = draw(hebrew, CGRectMake(0, 0, 300, 0), style, canvas, &drawing, band);
    auto alone = draw(hebrew, CGRectMake(0, 0, 300, 0), style, canvas, nullptr, band);
    EXPECT_EQ(uikit_test::differingPixels(cached->CGImage(), alone->CGImage()), 0u);
    EXPECT_FALSE(CGRectIsNull(inkBox(cached->CGImage())));

    // Passes that start over from different points cut the text
    // differently; an edit between them leaves only what still holds.
    UITextLayoutCache passes;
    std::string joined = text_shapes::text({ "joined arabic", { "بتثجحخسشصضطظعغفقكلمنهي" } }, 6000);
    CGSize whole = UITextSize(joined, style, { 300, 0 }, &passes);
    for (CGFloat top : { 0.4, 0.7, 0.2, 0.9 })
        draw(joined, CGRectMake(0, 0, 300, 0), style, { 300, whole.height }, &passes, CGRectMake(0, whole.height * top, 300, 50));
    for (size_t at : { joined.size() * 3 / 4, joined.size() / 2, joined.size() / 5 }) {
        std::string edited = joined;
        edited.insert(at - at % 2, "\u0627");
        EXPECT_EQ(UITextSize(edited, style, { 300, 0 }, &passes), UITextSize(edited, style, { 300, 0 })) << "edited at " << at;
    }
}

}
