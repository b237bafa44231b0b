#include "UITextRendering.h"

#include "CGContext.h"
#include "UIFont.h"
#include "UIGraphics.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

bool bounded(CGFloat side)
{
    return side > 0 && std::isfinite(side) && side < 1e7;
}

// Texts up to this many bytes go to Pango whole. Longer ones are laid out a
// piece at a time: Pango wraps a run without break opportunities (a token,
// a base64 block, a log line without spaces) in time quadratic in its
// length, and one line only needs the part of it that shows.
constexpr size_t wholeTextBytes = 1024;
// The first piece of a long text; a piece that lays out too few lines to
// keep any doubles.
constexpr size_t firstPieceBytes = 256;

struct GCharDeleter {
    void operator()(gchar* p) const { g_free(p); }
};

struct GObjectDeleter {
    void operator()(gpointer p) const { g_object_unref(p); }
};

using Layout = std::unique_ptr<PangoLayout, GObjectDeleter>;
using Context = std::unique_ptr<PangoContext, GObjectDeleter>;

CGFloat points(int units)
{
    return static_cast<CGFloat>(units) / PANGO_SCALE;
}

// Same options when measuring and drawing, so both give the same layout.
void applyFontOptions(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

Context measuringContext()
{
    Context context(pango_font_map_create_context(pango_cairo_font_map_get_default()));
    applyFontOptions(context.get());
    return context;
}

Context drawingContext(cairo_t* cr)
{
    Context context(pango_cairo_create_context(cr));
    applyFontOptions(context.get());
    return context;
}

// Bad bytes replaced; like Pango, the text ends at a NUL.
std::string validText(std::string_view text)
{
    std::unique_ptr<gchar, GCharDeleter> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return valid.get();
}

// A single line clipped at the side: it never wraps.
bool isOneLine(const UITextStyle& style, CGSize box)
{
    return !bounded(box.width) || (style.numberOfLines == 1 && style.lineBreakMode == NSLineBreakByClipping);
}

PangoEllipsizeMode ellipsizeMode(const UITextStyle& style)
{
    switch (style.lineBreakMode) {
    case NSLineBreakByTruncatingHead: return PANGO_ELLIPSIZE_START;
    case NSLineBreakByTruncatingTail: return PANGO_ELLIPSIZE_END;
    case NSLineBreakByTruncatingMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

// Wraps within the box's width unless `wraps` is false.
Layout makeLayout(PangoContext* context, std::string_view text, const UITextStyle& style, CGSize box, bool wraps)
{
    Layout layout(pango_layout_new(context));
    Ref<UIFont> font = style.font ? style.font : UIFont::systemFontOfSize(UIFont::labelFontSize());
    pango_layout_set_font_description(layout.get(), font->pangoDescription());
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if (style.alignment == NSTextAlignmentCenter)
        alignment = PANGO_ALIGN_CENTER;
    else if (style.alignment == NSTextAlignmentRight)
        alignment = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout.get(), alignment);
    pango_layout_set_justify(layout.get(), style.alignment == NSTextAlignmentJustified);
    if (!wraps)
        return layout;

    pango_layout_set_width(layout.get(), static_cast<int>(box.width * PANGO_SCALE));
    pango_layout_set_wrap(layout.get(), style.lineBreakMode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    PangoEllipsizeMode ellipsize = ellipsizeMode(style);
    pango_layout_set_ellipsize(layout.get(), ellipsize);
    if (style.numberOfLines > 0)
        pango_layout_set_height(layout.get(), -static_cast<int>(std::min<NSInteger>(style.numberOfLines, 10000)));
    else if (bounded(box.height) && ellipsize != PANGO_ELLIPSIZE_NONE)
        pango_layout_set_height(layout.get(), static_cast<int>(box.height * PANGO_SCALE));
    return layout;
}

// Whether the text holds a right-to-left letter or mark: a piece of such a
// text can order its runs differently from the whole, so it is laid out whole.
bool hasRightToLeft(std::string_view text)
{
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
        if (static_cast<unsigned char>(*p) < 0xd6)
            continue;
        gunichar c = g_utf8_get_char(p);
        if ((c >= 0x0590 && c <= 0x08ff) || (c >= 0xfb1d && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfefe) || (c >= 0x10800 && c <= 0x10fff)
            || (c >= 0x1e800 && c <= 0x1efff) || c == 0x200f || c == 0x202b || c == 0x202e || c == 0x2067)
            return true;
    }
    return false;
}

// The first or last `bytes` of the text, cut between characters.
std::string_view startOf(std::string_view text, size_t bytes)
{
    if (bytes >= text.size())
        return text;
    while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xc0) == 0x80)
        --bytes;
    return text.substr(0, bytes);
}

std::string_view endOf(std::string_view text, size_t bytes)
{
    if (bytes >= text.size())
        return text;
    size_t start = text.size() - bytes;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xc0) == 0x80)
        ++start;
    return text.substr(start);
}

// One unwrapped line, or of a long line the piece that shows in `width`:
// its start, or its end when `fromEnd`. `x` places the layout's origin
// from the left of the width, as the alignment asks.
struct OneLine {
    Layout layout;
    PangoRectangle logical {};
    CGFloat x { 0 };
};

OneLine layOutOneLine(PangoContext* context, std::string_view text, const UITextStyle& style, CGFloat width, bool fromEnd)
{
    auto layOut = [&](std::string_view piece) {
        OneLine line { makeLayout(context, piece, style, CGSizeZero, false) };
        pango_layout_get_extents(line.layout.get(), nullptr, &line.logical);
        return line;
    };
    OneLine line;
    if (!bounded(width) || text.size() <= wholeTextBytes || hasRightToLeft(text)) {
        line = layOut(text);
    } else {
        for (size_t bytes = firstPieceBytes;; bytes *= 2) {
            std::string_view piece = fromEnd ? endOf(text, bytes) : startOf(text, bytes);
            line = layOut(piece);
            // A line's height past the width keeps the cut, and whatever it
            // changes in shaping, out of sight.
            if (piece.size() == text.size() || points(line.logical.width) >= width + points(line.logical.height))
                break;
        }
    }
    if (!bounded(width))
        return line;

    // Placed as Pango aligns a line within a width, to the same unit.
    bool rtl = pango_layout_get_line_readonly(line.layout.get(), 0)->resolved_dir == PANGO_DIRECTION_RTL;
    int widthUnits = static_cast<int>(width * PANGO_SCALE);
    int spare = widthUnits - line.logical.width;
    int offset = 0;
    if (spare < 0) {
        offset = fromEnd || rtl ? spare : 0;
    } else if (style.alignment == NSTextAlignmentCenter) {
        offset = spare / 2;
        if (((widthUnits | line.logical.width) & (PANGO_SCALE - 1)) == 0)
            offset = PANGO_UNITS_ROUND(offset);
    } else if ((style.alignment == NSTextAlignmentRight) != rtl) {
        offset = spare;
    }
    line.x = points(offset - line.logical.x);
    return line;
}

// Calls `visit(layout, iter, top)` for each line of a long wrapped text in
// order, `top` being the line's top in the whole text's Pango units, until
// it answers false. Each piece is laid out from a line's start; its last two
// lines, which the cut may have changed, start the next piece over.
template<typename Visit>
void forEachWrappedLine(PangoContext* context, std::string_view text, const UITextStyle& style, CGSize box, Visit visit)
{
    size_t start = 0;
    int64_t top = 0;
    size_t bytes = firstPieceBytes;
    while (start < text.size()) {
        std::string_view rest = text.substr(start);
        std::string_view piece = startOf(rest, bytes);
        bool last = piece.size() == rest.size();
        Layout layout = makeLayout(context, piece, style, box, true);
        int count = pango_layout_get_line_count(layout.get());
        if (!last && count < 3) {
            bytes *= 2;
            continue;
        }
        int keep = last ? count : count - 2;
        std::unique_ptr<PangoLayoutIter, void (*)(PangoLayoutIter*)> iter(pango_layout_get_iter(layout.get()), pango_layout_iter_free);
        for (int index = 0; index < keep; ++index, pango_layout_iter_next_line(iter.get())) {
            int y0 = 0;
            pango_layout_iter_get_line_yrange(iter.get(), &y0, nullptr);
            if (!visit(layout.get(), iter.get(), top + y0))
                return;
        }
        if (last)
            return;
        int nextTop = 0;
        pango_layout_iter_get_line_yrange(iter.get(), &nextTop, nullptr);
        top += nextTop;
        start += static_cast<size_t>(pango_layout_iter_get_line_readonly(iter.get())->start_index);
    }
}

bool isPieceWise(std::string_view text, const UITextStyle& style)
{
    return text.size() > wholeTextBytes && ellipsizeMode(style) == PANGO_ELLIPSIZE_NONE && !hasRightToLeft(text);
}

CGSize pixelSize(PangoRectangle logical, CGSize box)
{
    pango_extents_to_pixels(&logical, nullptr);
    CGFloat width = std::ceil(static_cast<CGFloat>(logical.width));
    CGFloat height = std::ceil(static_cast<CGFloat>(logical.height));
    if (bounded(box.width))
        width = std::min(width, std::ceil(box.width));
    if (bounded(box.height))
        height = std::min(height, std::ceil(box.height));
    return { width, height };
}

// Grows a logical rectangle, in Pango units, by one line's.
void unite(PangoRectangle& all, int64_t& right, int64_t& bottom, const PangoRectangle& line, int64_t top, bool first)
{
    if (first || line.x < all.x)
        all.x = line.x;
    right = first ? line.x + line.width : std::max<int64_t>(right, line.x + line.width);
    bottom = std::max<int64_t>(bottom, top + line.height);
}

PangoRectangle clampedRectangle(PangoRectangle all, int64_t right, int64_t bottom)
{
    constexpr int64_t most = std::numeric_limits<int>::max();
    all.y = 0;
    all.width = static_cast<int>(std::min(right - all.x, most));
    all.height = static_cast<int>(std::min(bottom, most));
    return all;
}

// The part of a box that shows, from its top.
struct Band {
    CGFloat top { -std::numeric_limits<CGFloat>::infinity() };
    CGFloat bottom { std::numeric_limits<CGFloat>::infinity() };
};

// The size of a text in a box, drawing through `draw` a whole layout or a
// line of one (given the layout or the line, and where its origin goes in
// points from the box's origin). A long wrapped text draws only the lines in
// `shown` and is laid out no further than them.
template<typename Draw>
CGSize layOut(PangoContext* context, std::string_view text, const UITextStyle& style, CGSize box, bool fromEnd, Band shown, Draw draw)
{
    if (isOneLine(style, box)) {
        OneLine line = layOutOneLine(context, text, style, box.width, fromEnd);
        draw(line.layout.get(), nullptr, line.x, 0.0);
        return pixelSize(line.logical, box);
    }
    if (!isPieceWise(text, style)) {
        Layout layout = makeLayout(context, text, style, box, true);
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        draw(layout.get(), nullptr, 0.0, 0.0);
        return pixelSize(logical, box);
    }
    PangoRectangle all {};
    int64_t right = 0;
    int64_t bottom = 0;
    bool first = true;
    forEachWrappedLine(context, text, style, box, [&](PangoLayout*, PangoLayoutIter* iter, int64_t top) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        unite(all, right, bottom, logical, top, first);
        first = false;
        CGFloat lineTop = static_cast<CGFloat>(top) / PANGO_SCALE;
        if (lineTop >= shown.bottom)
            return false;
        if (lineTop + points(logical.height) > shown.top) {
            int y0 = 0;
            pango_layout_iter_get_line_yrange(iter, &y0, nullptr);
            CGFloat baseline = lineTop + points(pango_layout_iter_get_baseline(iter) - y0);
            draw(nullptr, pango_layout_iter_get_line_readonly(iter), points(logical.x), baseline);
        }
        return true;
    });
    return pixelSize(clampedRectangle(all, right, bottom), box);
}

}

CGSize UITextSize(std::string_view text, const UITextStyle& style, CGSize constraint)
{
    Context context = measuringContext();
    std::string valid = validText(text);
    return layOut(context.get(), valid, style, constraint, style.showsLineEnd, Band {}, [](PangoLayout*, PangoLayoutLine*, CGFloat, CGFloat) { });
}

CGSize UITextDrawInRect(std::string_view text, CGRect rect, const UITextStyle& style, CGContext* context)
{
    if (!context)
        context = UIGraphicsGetCurrentContext();
    rect = CGRectStandardize(rect);
    if (!context || !context->cairo() || text.empty())
        return CGSizeZero;
    cairo_t* cr = context->cairo();
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    CGContextSaveGState(context);
    if (bounded(rect.size.height) || bounded(rect.size.width)) {
        // An unbounded side reaches as far as the clip does (further would
        // pass what Cairo's fixed point holds, and clip everything away).
        CGFloat w = bounded(rect.size.width) ? rect.size.width : std::max(0.0, clipRight - rect.origin.x);
        CGFloat h = bounded(rect.size.height) ? rect.size.height : std::max(0.0, clipBottom - rect.origin.y);
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, w, h);
        cairo_clip(cr);
    }
    Ref<CGColor> color = style.color ? style.color : CGColor::createGray(0, 1);
    context->setSourceColor(color.get());

    Context pango = drawingContext(cr);
    std::string valid = validText(text);
    Band shown { clipTop - rect.origin.y, clipBottom - rect.origin.y };
    if (bounded(rect.size.height))
        shown.bottom = std::min(shown.bottom, rect.size.height);
    CGSize size = layOut(pango.get(), valid, style, rect.size, style.showsLineEnd, shown,
        [&](PangoLayout* layout, PangoLayoutLine* line, CGFloat x, CGFloat y) {
            cairo_new_path(cr);
            cairo_move_to(cr, rect.origin.x + x, rect.origin.y + y);
            if (layout)
                pango_cairo_show_layout(cr, layout);
            else
                pango_cairo_show_layout_line(cr, line);
        });
    CGContextRestoreGState(context);
    return size;
}

CGSize UITextDrawAtPoint(std::string_view text, CGPoint point, const UITextStyle& style, CGContext* context)
{
    UITextStyle line = style;
    line.numberOfLines = 1;
    line.lineBreakMode = NSLineBreakByClipping;
    line.alignment = NSTextAlignmentLeft;
    constexpr CGFloat unbounded = std::numeric_limits<CGFloat>::infinity();
    return UITextDrawInRect(text, { point, { unbounded, unbounded } }, line, context);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps its configuration and caches for the life of the process;
// the leak checker would report them at exit from any program that drew text.
// The web engine's script engine keeps per-process tables the same way (the
// one suppression list of a process lives here, as UIKit is in all of them).
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libwebkit2gtk-4.1.so\n";
}
#endif
