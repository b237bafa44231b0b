/*
 * Draws a vector path as a layer's own content, the fill first and the stroke over it. setPath
 * stores a copy of the path, and drawInContext reads it together with the colours, fill rule, line
 * width and dashes each time it runs. A missing or empty path draws nothing.
 */
#include "CAShapeLayer.h"

#include "CGContext.h"
#include "ClassBuilder.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(CAShapeLayer)

CAShapeLayer::CAShapeLayer()
    : m_fillColor(CGColor::createGray(0, 1))
{
}

void CAShapeLayer::setPath(CGPath* path)
{
    m_path = CGPathCreateCopy(path);
}

void CAShapeLayer::setLineWidth(CGFloat width)
{
    m_lineWidth = width;
}

void CAShapeLayer::drawInContext(CGContext* context)
{
    CALayer::drawInContext(context);
    if (!m_path || m_path->isEmpty())
        return;
    if (m_fillColor && m_fillColor->alpha() > 0) {
        CGContextBeginPath(context);
        CGContextAddPath(context, m_path.get());
        CGContextSetFillColorWithColor(context, m_fillColor.get());
        // A rule string other than "even-odd" falls back to non-zero winding.
        if (m_fillRule == "even-odd")
            CGContextEOFillPath(context);
        else
            CGContextFillPath(context);
    }
    if (m_strokeColor && m_strokeColor->alpha() > 0 && m_lineWidth > 0 && std::isfinite(m_lineWidth)) {
        // Filling used up the context's path, so the stroke needs it added again.
        CGContextBeginPath(context);
        CGContextAddPath(context, m_path.get());
        CGContextSetStrokeColorWithColor(context, m_strokeColor.get());
        CGContextSetLineWidth(context, m_lineWidth);
        // Set even without a pattern, so that a dash left in the context does not carry over.
        CGContextSetLineDash(context, 0, m_lineDashPattern.empty() ? nullptr : m_lineDashPattern.data(), m_lineDashPattern.size());
        CGContextStrokePath(context);
    }
}

void CAShapeLayer::describe(objc::ClassBuilder<CAShapeLayer>& b)
{
    b.property<&CAShapeLayer::lineWidth, &CAShapeLayer::setLineWidth>("lineWidth");
}
