#include "UITextRendering.h"

#include "CGContext.h"
#include "UIFont.h"
#include "UIGraphics.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

bool bounded(CGFloat side)
{
    return side > 0 && std::isfinite(side) && side < 1e7;
}

struct GCharDeleter {
    void operator()(gchar* p) const { g_free(p); }
};

// Same options when measuring and drawing, so both give the same layout.
void applyFontOptions(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

void configure(PangoLayout* layout, std::string_view text, const UITextStyle& style, CGSize box)
{
    Ref<UIFont> font = style.font ? style.font : UIFont::systemFontOfSize(UIFont::labelFontSize());
    pango_layout_set_font_description(layout, font->pangoDescription());

    std::unique_ptr<gchar, GCharDeleter> valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    pango_layout_set_text(layout, valid.get(), -1);

    if (bounded(box.width))
        pango_layout_set_width(layout, static_cast<int>(box.width * PANGO_SCALE));
    pango_layout_set_wrap(layout, style.lineBreakMode == NSLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);

    PangoEllipsizeMode ellipsize = PANGO_ELLIPSIZE_NONE;
    switch (style.lineBreakMode) {
    case NSLineBreakByTruncatingHead: ellipsize = PANGO_ELLIPSIZE_START; break;
    case NSLineBreakByTruncatingTail: ellipsize = PANGO_ELLIPSIZE_END; break;
    case NSLineBreakByTruncatingMiddle: ellipsize = PANGO_ELLIPSIZE_MIDDLE; break;
    default: break;
    }
    if (bounded(box.width))
        pango_layout_set_ellipsize(layout, ellipsize);
    if (style.numberOfLines > 0)
        pango_layout_set_height(layout, -static_cast<int>(std::min<NSInteger>(style.numberOfLines, 10000)));
    else if (bounded(box.height) && ellipsize != PANGO_ELLIPSIZE_NONE)
        pango_layout_set_height(layout, static_cast<int>(box.height * PANGO_SCALE));

    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if (style.alignment == NSTextAlignmentCenter)
        alignment = PANGO_ALIGN_CENTER;
    else if (style.alignment == NSTextAlignmentRight)
        alignment = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout, alignment);
    pango_layout_set_justify(layout, style.alignment == NSTextAlignmentJustified);
}

CGSize measured(PangoLayout* layout, CGSize box)
{
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    CGFloat width = std::ceil(static_cast<CGFloat>(logical.width));
    CGFloat height = std::ceil(static_cast<CGFloat>(logical.height));
    if (bounded(box.width))
        width = std::min(width, std::ceil(box.width));
    if (bounded(box.height))
        height = std::min(height, std::ceil(box.height));
    return { width, height };
}

}

CGSize UITextSize(std::string_view text, const UITextStyle& style, CGSize constraint)
{
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    applyFontOptions(context);
    PangoLayout* layout = pango_layout_new(context);
    configure(layout, text, style, constraint);
    CGSize size = measured(layout, constraint);
    g_object_unref(layout);
    g_object_unref(context);
    return size;
}

CGSize UITextDrawInRect(std::string_view text, CGRect rect, const UITextStyle& style, CGContext* context)
{
    if (!context)
        context = UIGraphicsGetCurrentContext();
    rect = CGRectStandardize(rect);
    if (!context || !context->cairo() || text.empty())
        return CGSizeZero;
    cairo_t* cr = context->cairo();
    CGContextSaveGState(context);
    if (bounded(rect.size.height) || bounded(rect.size.width)) {
        CGFloat w = bounded(rect.size.width) ? rect.size.width : 1e7;
        CGFloat h = bounded(rect.size.height) ? rect.size.height : 1e7;
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, w, h);
        cairo_clip(cr);
    }
    PangoLayout* layout = pango_cairo_create_layout(cr);
    applyFontOptions(pango_layout_get_context(layout));
    pango_layout_context_changed(layout);
    configure(layout, text, style, rect.size);
    CGSize size = measured(layout, rect.size);

    Ref<CGColor> color = style.color ? style.color : CGColor::createGray(0, 1);
    context->setSourceColor(color.get());
    cairo_new_path(cr);
    cairo_move_to(cr, rect.origin.x, rect.origin.y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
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
