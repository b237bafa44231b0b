/*
 * Draws a layer tree through Cairo from back to front: background, contents image, the layer's own
 * drawing, sublayers by z position, then the border. renderInContext deals with visibility and
 * group opacity and leaves the rest to renderContent, which calls it again for sublayers under
 * their own transforms. Both note the depth of the graphics state stack first and unwind to it
 * afterwards, so a clip, transform or unmatched save does not leak to the caller.
 */
#include "CALayer.h"

#include "CGContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// The bounds, rounded by the corner radius, as the current Cairo path.
void addBoundsShape(cairo_t* cr, CGRect bounds, CGFloat cornerRadius)
{
    cairo_new_path(cr);
    if (cornerRadius > 0) {
        auto path = CGPathCreateWithRoundedRect(bounds, cornerRadius, cornerRadius, nullptr);
        path->addToCairo(cr);
    } else {
        cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
    }
}

bool isInvertible(const CGAffineTransform& t)
{
    // A layer squashed flat, say a = 0, d = 1, b = c = 0, has determinant 0 and covers nothing. A
    // singular matrix would also put the Cairo context into a lasting error state and stop later
    // drawing.
    CGFloat det = t.a * t.d - t.b * t.c;
    return det != 0 && std::isfinite(det) && std::isfinite(t.tx) && std::isfinite(t.ty);
}

bool isVisibleColor(const CGColor* color)
{
    return color && color->alpha() > 0;
}

}

void CALayer::renderInContext(CGContext* context)
{
    // The negated comparison also turns away a NaN opacity, which m_opacity <= 0 would let
    // through.
    if (!context || !context->cairo() || m_hidden || !(m_opacity > 0))
        return;
    cairo_t* cr = context->cairo();
    size_t depth = context->gstateDepth();
    context->saveGState();
    // The group is blended once as a whole, so overlapping parts of a translucent layer do not
    // show through each other. At full opacity the extra surface is spared.
    bool group = m_opacity < 1;
    if (group)
        cairo_push_group(cr);
    renderContent(context);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, m_opacity);
    }
    context->restoreGStateToDepth(depth);
}

void CALayer::renderContent(CGContext* context)
{
    cairo_t* cr = context->cairo();
    CGRect bounds = CGRectStandardize(m_bounds);
    // Opposite corners may not overlap: bounds of 100 by 40 with a corner radius of 30 give
    // min(30, 50, 20) = 20. A negative radius counts as 0.
    CGFloat radius = std::min({ std::max(m_cornerRadius, 0.0), bounds.size.width / 2, bounds.size.height / 2 });

    if (isVisibleColor(m_backgroundColor.get())) {
        addBoundsShape(cr, bounds, radius);
        context->setSourceColor(m_backgroundColor.get());
        cairo_fill(cr);
    }

    size_t depth = context->gstateDepth();
    if (m_masksToBounds) {
        context->saveGState();
        // This clip stays until the last restore, so it cuts the contents, own drawing, sublayers
        // and border alike.
        addBoundsShape(cr, bounds, radius);
        cairo_clip(cr);
    }

    if (m_contents && bounds.size.width > 0 && bounds.size.height > 0)
        CGContextDrawImage(context, bounds, m_contents.get());

    // Foreign drawing code gets a fresh state and may leave it unbalanced.
    size_t ownDepth = context->gstateDepth();
    context->saveGState();
    if (clipsOwnContentToBounds()) {
        cairo_rectangle(cr, bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height);
        cairo_clip(cr);
    }
    // Cairo does not save the current path with the state, so it is emptied by hand.
    cairo_new_path(cr);
    drawInContext(context);
    context->restoreGStateToDepth(ownDepth);

    // Sorting a copy leaves m_sublayers in its own order, which the stable sort keeps among equal
    // z positions.
    std::vector<Ref<CALayer>> ordered(m_sublayers);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Ref<CALayer>& a, const Ref<CALayer>& b) { return a->m_zPosition < b->m_zPosition; });
    for (const auto& sublayer : ordered) {
        if (sublayer->m_hidden || !(sublayer->m_opacity > 0))
            continue;
        CGAffineTransform t = sublayer->transformToSuperlayer();
        if (!isInvertible(t))
            continue;
        size_t before = context->gstateDepth();
        context->saveGState();
        CGContextConcatCTM(context, t);
        sublayer->renderInContext(context);
        context->restoreGStateToDepth(before);
    }

    if (m_borderWidth > 0 && isVisibleColor(m_borderColor.get())) {
        // The border lies inside the bounds, over the sublayers.
        CGFloat width = std::min({ m_borderWidth, bounds.size.width / 2, bounds.size.height / 2 });
        if (width > 0) {
            // A stroke is centred on its path. With width 4 and radius 10 the path moves in by 2
            // with radius 8, and the line covers exactly the outer 4 units of the bounds.
            CGRect inner = CGRectInset(bounds, width / 2, width / 2);
            addBoundsShape(cr, inner, std::max(radius - width / 2, 0.0));
            context->setSourceColor(m_borderColor.get());
            cairo_set_line_width(cr, width);
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_stroke(cr);
        }
    }
    context->restoreGStateToDepth(depth);
}
