/*
 * Carries out Core Graphics drawing calls on a Cairo context. State is split: Cairo keeps the
 * transform, clip, path, line settings and operator, while m_states keeps the fill colour, stroke
 * colour and alpha, and save and restore move both stacks together. Path calls add to Cairo's
 * current path, which painting and clipping then use up. Colours reach Cairo only at the moment of
 * painting, through setSourceColor. A context without a cairo_t draws nothing.
 */
#include "CGContext.h"

#include "ClassBuilder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

OBJC_IMPLEMENT_CLASS(CGContext)

namespace {

// Bitmaps beyond this many pixels a side are refused rather than allocated.
constexpr size_t maxBitmapSide = 16384;

// Both libraries map x to a*x + c*y + tx and y to b*x + d*y + ty, so the six values pass over in
// the same order.
cairo_matrix_t toCairo(const CGAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// fill(), stroke() and setSourceColor() use the Cairo context unchecked, so their callers must
// make this test first.
bool usable(CGContext* c)
{
    return c && c->cairo();
}

}

// Takes its own reference to the Cairo context; the caller keeps the one it had and must release
// it.
CGContext::CGContext(cairo_t* cr)
    : m_cr(cr ? cairo_reference(cr) : nullptr)
{
    // This base state is never popped, so m_states.back() is valid at all times. It paints opaque
    // black.
    m_states.push_back({ CGColor::createGray(0, 1), CGColor::createGray(0, 1), 1 });
    // Cairo starts with a line width of 2, Core Graphics with 1.
    if (m_cr)
        cairo_set_line_width(m_cr, 1);
}

CGContext::~CGContext()
{
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_bitmap)
        cairo_surface_destroy(m_bitmap);
}

Ref<CGContext> CGContext::createBitmap(size_t pixelWidth, size_t pixelHeight, CGFloat scale)
{
    // Written as !(scale > 0) so that NaN is refused too. The side limit also keeps both sizes
    // within int for the casts below.
    if (!pixelWidth || !pixelHeight || pixelWidth > maxBitmapSide || pixelHeight > maxBitmapSide || !(scale > 0) || !std::isfinite(scale))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pixelWidth), static_cast<int>(pixelHeight));
    // Cairo reports failure through an error surface, not null, and that surface has to be
    // destroyed as well.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    auto context = make<CGContext>(cr);
    // The new object holds its own reference by now, so the one from cairo_create is dropped. The
    // surface's reference passes to m_bitmap and is released in the destructor.
    cairo_destroy(cr);
    context->m_bitmap = surface;
    context->m_scale = scale;
    // Makes drawing units independent of pixels: at scale 2, a width of 100 units covers 200
    // pixels. CGContextGetCTM therefore includes this scale.
    cairo_scale(context->m_cr, scale, scale);
    return context;
}

void CGContext::saveGState()
{
    if (m_cr)
        cairo_save(m_cr);
    // Pushed even without a Cairo context, so that later restores still balance.
    m_states.push_back(m_states.back());
}

void CGContext::restoreGState()
{
    // An unbalanced restore is ignored, as the platform does.
    if (m_states.size() < 2)
        return;
    // Cairo is restored only when an entry was popped here; a cairo_restore without its save would
    // leave the Cairo context in a lasting error state.
    m_states.pop_back();
    if (m_cr)
        cairo_restore(m_cr);
}

void CGContext::restoreGStateToDepth(size_t depth)
{
    // The depth counts the base state, so 0 and 1 both unwind to it. With five states and a depth
    // of 2, three are restored; a depth above the current one changes nothing.
    while (m_states.size() > std::max<size_t>(depth, 1))
        restoreGState();
}

void CGContext::setSourceColor(const CGColor* color) const
{
    // These values stay in place for a null colour, which thus paints as transparent black.
    CGFloat rgba[4] = { 0, 0, 0, 0 };
    if (color)
        color->getRGBA(rgba);
    // The context's alpha multiplies the colour's own: 0.5 and 0.5 give 0.25.
    cairo_set_source_rgba(m_cr, rgba[0], rgba[1], rgba[2], rgba[3] * m_states.back().alpha);
}

void CGContextSaveGState(CGContext* c)
{
    if (c)
        c->saveGState();
}

void CGContextRestoreGState(CGContext* c)
{
    if (c)
        c->restoreGState();
}

void CGContextTranslateCTM(CGContext* c, CGFloat tx, CGFloat ty)
{
    if (usable(c))
        cairo_translate(c->cairo(), tx, ty);
}

void CGContextScaleCTM(CGContext* c, CGFloat sx, CGFloat sy)
{
    // A singular matrix would put the Cairo context in an error state for good.
    if (usable(c) && sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy))
        cairo_scale(c->cairo(), sx, sy);
}

void CGContextRotateCTM(CGContext* c, CGFloat angle)
{
    if (usable(c) && std::isfinite(angle))
        cairo_rotate(c->cairo(), angle);
}

void CGContextConcatCTM(CGContext* c, CGAffineTransform t)
{
    // An infinite or NaN entry among a to d makes the determinant non-finite, so one test covers
    // all four; tx and ty do not enter it and are tested separately. A negative determinant, as of
    // a flip, is accepted.
    CGFloat det = t.a * t.d - t.b * t.c;
    if (!usable(c) || det == 0 || !std::isfinite(det) || !std::isfinite(t.tx) || !std::isfinite(t.ty))
        return;
    cairo_matrix_t m = toCairo(t);
    // Points go through the new transform first and then through the one already set.
    cairo_transform(c->cairo(), &m);
}

CGAffineTransform CGContextGetCTM(CGContext* c)
{
    if (!usable(c))
        return CGAffineTransformIdentity;
    cairo_matrix_t m;
    cairo_get_matrix(c->cairo(), &m);
    // The reverse of toCairo: yx comes before xy, matching b before c.
    return { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
}

void CGContextSetFillColorWithColor(CGContext* c, CGColor* color)
{
    // The colour setters only record the value, so they need no Cairo context and do not change
    // what is already painted.
    if (c)
        c->gstate().fillColor = color;
}

void CGContextSetStrokeColorWithColor(CGContext* c, CGColor* color)
{
    if (c)
        c->gstate().strokeColor = color;
}

void CGContextSetRGBFillColor(CGContext* c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (c)
        c->gstate().fillColor = CGColor::createRGB(red, green, blue, alpha);
}

void CGContextSetRGBStrokeColor(CGContext* c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    if (c)
        c->gstate().strokeColor = CGColor::createRGB(red, green, blue, alpha);
}

void CGContextSetGrayFillColor(CGContext* c, CGFloat gray, CGFloat alpha)
{
    if (c)
        c->gstate().fillColor = CGColor::createGray(gray, alpha);
}

void CGContextSetGrayStrokeColor(CGContext* c, CGFloat gray, CGFloat alpha)
{
    if (c)
        c->gstate().strokeColor = CGColor::createGray(gray, alpha);
}

void CGContextSetAlpha(CGContext* c, CGFloat alpha)
{
    // Replaces the state's alpha and does not multiply into it; NaN becomes 0.
    if (c)
        c->gstate().alpha = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}

void CGContextSetLineWidth(CGContext* c, CGFloat width)
{
    // A negative or non-finite width leaves the current one in force.
    if (usable(c) && width >= 0 && std::isfinite(width))
        cairo_set_line_width(c->cairo(), width);
}

void CGContextSetLineCap(CGContext* c, CGLineCap cap)
{
    if (!usable(c))
        return;
    cairo_set_line_cap(c->cairo(), cap == CGLineCap::Round ? CAIRO_LINE_CAP_ROUND : cap == CGLineCap::Square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
}

void CGContextSetLineJoin(CGContext* c, CGLineJoin join)
{
    if (!usable(c))
        return;
    cairo_set_line_join(c->cairo(), join == CGLineJoin::Round ? CAIRO_LINE_JOIN_ROUND : join == CGLineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
}

void CGContextSetLineDash(CGContext* c, CGFloat phase, const CGFloat* lengths, size_t count)
{
    if (!usable(c))
        return;
    // A negative length would put Cairo in an error state, so one such entry, or a non-finite one,
    // drops the call and keeps the old pattern.
    for (size_t i = 0; lengths && i < count; ++i) {
        if (!(lengths[i] >= 0) || !std::isfinite(lengths[i]))
            return;
    }
    // Null lengths give a count of 0, which turns dashing off.
    cairo_set_dash(c->cairo(), lengths, lengths ? static_cast<int>(count) : 0, phase);
}

void CGContextSetShouldAntialias(CGContext* c, bool antialias)
{
    if (usable(c))
        cairo_set_antialias(c->cairo(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void CGContextSetBlendMode(CGContext* c, CGBlendMode mode)
{
    if (!usable(c))
        return;
    // Stays in force for a value outside the cases below.
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    switch (mode) {
    case CGBlendMode::Normal: op = CAIRO_OPERATOR_OVER; break;
    case CGBlendMode::Clear: op = CAIRO_OPERATOR_CLEAR; break;
    // Replaces the destination, its alpha included, where the normal mode blends over it.
    case CGBlendMode::Copy: op = CAIRO_OPERATOR_SOURCE; break;
    case CGBlendMode::Multiply: op = CAIRO_OPERATOR_MULTIPLY; break;
    }
    cairo_set_operator(c->cairo(), op);
}

void CGContextBeginPath(CGContext* c)
{
    if (usable(c))
        cairo_new_path(c->cairo());
}

void CGContextMoveToPoint(CGContext* c, CGFloat x, CGFloat y)
{
    if (usable(c))
        cairo_move_to(c->cairo(), x, y);
}

void CGContextAddLineToPoint(CGContext* c, CGFloat x, CGFloat y)
{
    if (usable(c))
        cairo_line_to(c->cairo(), x, y);
}

void CGContextAddCurveToPoint(CGContext* c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y)
{
    if (usable(c))
        cairo_curve_to(c->cairo(), cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContextAddQuadCurveToPoint(CGContext* c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y)
{
    if (!usable(c))
        return;
    // Without a current point the curve starts at its control point.
    double x0 = cpx, y0 = cpy;
    if (cairo_has_current_point(c->cairo()))
        cairo_get_current_point(c->cairo(), &x0, &y0);
    // Cairo has only cubic curves. The same curve results when each cubic control point lies two
    // thirds of the way from an end to the quadratic one: for x from 0 to 6 with control 3, they
    // are 2 and 4.
    cairo_curve_to(c->cairo(), x0 + 2.0 / 3 * (cpx - x0), y0 + 2.0 / 3 * (cpy - y0), x + 2.0 / 3 * (cpx - x), y + 2.0 / 3 * (cpy - y), x, y);
}

void CGContextAddArc(CGContext* c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise)
{
    // The negated test refuses a NaN radius as well as a negative one.
    if (!usable(c) || !(radius >= 0))
        return;
    auto path = CGPathCreateMutable();
    // The arc is built in a separate path, which is given the context's current point because Core
    // Graphics joins an arc to that point with a straight line.
    if (cairo_has_current_point(c->cairo())) {
        double px, py;
        cairo_get_current_point(c->cairo(), &px, &py);
        path->moveTo({ px, py });
    }
    path->addArc({ x, y }, radius, startAngle, endAngle, clockwise != 0);
    path->addToCairo(c->cairo());
}

void CGContextAddRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    // Makes negative sizes positive: x 10 with width -4 becomes x 6 with width 4.
    rect = CGRectStandardize(rect);
    cairo_rectangle(c->cairo(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void CGContextAddEllipseInRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    auto path = CGPathCreateWithEllipseInRect(rect, nullptr);
    path->addToCairo(c->cairo());
}

void CGContextAddPath(CGContext* c, const CGPath* path)
{
    if (usable(c) && path)
        path->addToCairo(c->cairo());
}

void CGContextClosePath(CGContext* c)
{
    if (usable(c))
        cairo_close_path(c->cairo());
}

bool CGContextIsPathEmpty(CGContext* c)
{
    if (!usable(c))
        return true;
    // Cairo hands out a copy of the path, which must be destroyed after the count is read.
    cairo_path_t* path = cairo_copy_path(c->cairo());
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

namespace {

void fill(CGContext* c, bool evenOdd, bool preserve)
{
    cairo_t* cr = c->cairo();
    c->setSourceColor(c->gstate().fillColor.get());
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // cairo_fill clears the path; the preserving form keeps it for a stroke that follows.
    if (preserve)
        cairo_fill_preserve(cr);
    else
        cairo_fill(cr);
    // Puts the winding rule back so that an even-odd fill does not affect later operations.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void stroke(CGContext* c)
{
    c->setSourceColor(c->gstate().strokeColor.get());
    cairo_stroke(c->cairo());
}

}

void CGContextFillPath(CGContext* c)
{
    if (usable(c))
        fill(c, false, false);
}

void CGContextEOFillPath(CGContext* c)
{
    if (usable(c))
        fill(c, true, false);
}

void CGContextStrokePath(CGContext* c)
{
    if (usable(c))
        stroke(c);
}

void CGContextDrawPath(CGContext* c, CGPathDrawingMode mode)
{
    if (!usable(c))
        return;
    switch (mode) {
    case CGPathDrawingMode::Fill: fill(c, false, false); break;
    case CGPathDrawingMode::EOFill: fill(c, true, false); break;
    case CGPathDrawingMode::Stroke: stroke(c); break;
    case CGPathDrawingMode::FillStroke:
        // The fill comes first and keeps the path. The stroke is then painted over it, so the
        // inner half of the line is not covered, and uses the path up.
        fill(c, false, true);
        stroke(c);
        break;
    case CGPathDrawingMode::EOFillStroke:
        fill(c, true, true);
        stroke(c);
        break;
    }
}

void CGContextFillRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    // Drops a path the caller had begun, which would otherwise be filled along with the rectangle;
    // it does not come back afterwards.
    cairo_new_path(c->cairo());
    CGContextAddRect(c, rect);
    fill(c, false, false);
}

void CGContextFillRects(CGContext* c, const CGRect* rects, size_t count)
{
    if (!usable(c) || !rects)
        return;
    cairo_new_path(c->cairo());
    // All rectangles go into one path and run the same way once standardized, so an overlap still
    // counts as inside. A half-transparent colour is therefore painted there once, not twice.
    for (size_t i = 0; i < count; ++i)
        CGContextAddRect(c, rects[i]);
    fill(c, false, false);
}

void CGContextStrokeRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    cairo_new_path(c->cairo());
    CGContextAddRect(c, rect);
    stroke(c);
}

void CGContextStrokeRectWithWidth(CGContext* c, CGRect rect, CGFloat width)
{
    if (!usable(c))
        return;
    // Limits the width change to this stroke. Cairo's own save is enough, since the colours and
    // alpha in m_states are not touched; a refused width strokes with the current one.
    cairo_save(c->cairo());
    CGContextSetLineWidth(c, width);
    CGContextStrokeRect(c, rect);
    cairo_restore(c->cairo());
}

void CGContextClearRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    cairo_t* cr = c->cairo();
    cairo_save(cr);
    // Clearing ignores the source, so no colour is set. The save and restore around it bring the
    // caller's blend mode back, but not its path, which Cairo keeps outside the saved state.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr);
    CGContextAddRect(c, rect);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CGContextFillEllipseInRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    cairo_new_path(c->cairo());
    CGContextAddEllipseInRect(c, rect);
    fill(c, false, false);
}

void CGContextStrokeEllipseInRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    cairo_new_path(c->cairo());
    CGContextAddEllipseInRect(c, rect);
    stroke(c);
}

void CGContextStrokeLineSegments(CGContext* c, const CGPoint* points, size_t count)
{
    if (!usable(c) || !points)
        return;
    cairo_new_path(c->cairo());
    // Points are taken in pairs and an odd last one is ignored: five points give the segments 0-1
    // and 2-3. Testing i + 1 avoids the wraparound that count - 1 would have at 0.
    for (size_t i = 0; i + 1 < count; i += 2) {
        cairo_move_to(c->cairo(), points[i].x, points[i].y);
        cairo_line_to(c->cairo(), points[i + 1].x, points[i + 1].y);
    }
    stroke(c);
}

void CGContextClip(CGContext* c)
{
    if (!usable(c))
        return;
    cairo_set_fill_rule(c->cairo(), CAIRO_FILL_RULE_WINDING);
    // Intersects with the clip already set and uses up the path. The clip can thus only shrink,
    // until a restore brings back the earlier one.
    cairo_clip(c->cairo());
}

void CGContextEOClip(CGContext* c)
{
    if (!usable(c))
        return;
    cairo_set_fill_rule(c->cairo(), CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(c->cairo());
    cairo_set_fill_rule(c->cairo(), CAIRO_FILL_RULE_WINDING);
}

void CGContextClipToRect(CGContext* c, CGRect rect)
{
    if (!usable(c))
        return;
    // A path already begun is discarded, so that only the rectangle limits the clip.
    cairo_new_path(c->cairo());
    CGContextAddRect(c, rect);
    cairo_clip(c->cairo());
}

CGRect CGContextGetClipBoundingBox(CGContext* c)
{
    if (!usable(c))
        return CGRectNull;
    double x1, y1, x2, y2;
    // Cairo gives two corners in the current user space, turned below into origin and size. An
    // unclipped bitmap 100 pixels wide at scale 2 reports a width of 50.
    cairo_clip_extents(c->cairo(), &x1, &y1, &x2, &y2);
    return { { x1, y1 }, { x2 - x1, y2 - y1 } };
}

void CGContextDrawImage(CGContext* c, CGRect rect, CGImage* image)
{
    if (!usable(c) || !image || !image->surface())
        return;
    rect = CGRectStandardize(rect);
    size_t w = image->width(), h = image->height();
    // A zero size would divide by zero or make the scale below singular.
    if (!w || !h || rect.size.width <= 0 || rect.size.height <= 0)
        return;
    cairo_t* cr = c->cairo();
    cairo_save(cr);
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    // From here one unit is one image pixel: an image 200 pixels wide drawn into a width of 50
    // gets a factor of 0.25.
    cairo_scale(cr, rect.size.width / static_cast<double>(w), rect.size.height / static_cast<double>(h));
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    // Repeats the edge pixels outward, so that smoothing at the border does not mix in
    // transparency. The clip below then confines the otherwise endless paint to the image.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, static_cast<double>(w), static_cast<double>(h));
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, c->gstate().alpha);
    cairo_restore(cr);
}

Ref<CGContext> CGBitmapContextCreate(size_t width, size_t height)
{
    return CGContext::createBitmap(width, height, 1);
}

size_t CGBitmapContextGetWidth(CGContext* c)
{
    // A context made around an existing cairo_t has no bitmap and reports 0.
    return c && c->bitmapSurface() ? static_cast<size_t>(cairo_image_surface_get_width(c->bitmapSurface())) : 0;
}

size_t CGBitmapContextGetHeight(CGContext* c)
{
    return c && c->bitmapSurface() ? static_cast<size_t>(cairo_image_surface_get_height(c->bitmapSurface())) : 0;
}

size_t CGBitmapContextGetBytesPerRow(CGContext* c)
{
    // Rows must be stepped by this value, which Cairo chooses, not by a width worked out by the
    // caller.
    return c && c->bitmapSurface() ? static_cast<size_t>(cairo_image_surface_get_stride(c->bitmapSurface())) : 0;
}

unsigned char* CGBitmapContextGetData(CGContext* c)
{
    if (!c || !c->bitmapSurface())
        return nullptr;
    // Completes pending drawing before the pixels are read directly. The memory belongs to the
    // surface, so the pointer must not outlive the context.
    cairo_surface_flush(c->bitmapSurface());
    return cairo_image_surface_get_data(c->bitmapSurface());
}

Ref<CGImage> CGBitmapContextCreateImage(CGContext* c)
{
    return c && c->bitmapSurface() ? CGImage::createCopyOfSurface(c->bitmapSurface()) : nullptr;
}
