/*
 * Builds paths for common shapes and draws them through the CGContext functions. Each factory
 * starts from an empty path and puts its shape into it. Later, fill, stroke and addClip hand the
 * stored path to the current context, and do nothing when there is none.
 */
#include "UIBezierPath.h"

#include "CGContext.h"
#include "ClassBuilder.h"
#include "UIGraphics.h"

OBJC_IMPLEMENT_CLASS(UIBezierPath)

UIBezierPath::UIBezierPath()
    : m_path(make<::CGPath>())
{
}

Ref<UIBezierPath> UIBezierPath::bezierPathWithRect(CGRect rect)
{
    auto path = bezierPath();
    path->m_path->addRect(rect);
    return path;
}

Ref<UIBezierPath> UIBezierPath::bezierPathWithOvalInRect(CGRect rect)
{
    auto path = bezierPath();
    path->m_path->addEllipseInRect(rect);
    return path;
}

Ref<UIBezierPath> UIBezierPath::bezierPathWithRoundedRect(CGRect rect, CGFloat cornerRadius)
{
    auto path = bezierPath();
    path->m_path->addRoundedRect(rect, cornerRadius, cornerRadius);
    return path;
}

Ref<UIBezierPath> UIBezierPath::bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    auto path = bezierPath();
    path->addArcWithCenter(center, radius, startAngle, endAngle, clockwise);
    return path;
}

Ref<UIBezierPath> UIBezierPath::bezierPathWithCGPath(const ::CGPath* cgPath)
{
    auto path = bezierPath();
    path->setCGPath(cgPath);
    return path;
}

// With `clockwise` true, an arc from 0 to π/2 about (0, 0) with radius 10 runs from (10, 0) to (0,
// 10), which is downwards on screen.
void UIBezierPath::addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    // Growing angles turn clockwise in the y-down space, which is CoreGraphics' counter-clockwise.
    m_path->addArc(center, radius, startAngle, endAngle, !clockwise);
}

void UIBezierPath::setLineWidth(CGFloat width)
{
    m_lineWidth = width;
}

// Only the geometry is taken over; the other path's line width and fill rule are not.
void UIBezierPath::appendPath(const UIBezierPath* other)
{
    if (other)
        m_path->addPath(other->m_path.get());
}

void UIBezierPath::setCGPath(const ::CGPath* path)
{
    // Copying keeps later changes to the caller's path out of this one. Null becomes an empty
    // path, as the other methods use m_path without a null check.
    m_path = path ? CGPathCreateCopy(path) : make<::CGPath>();
}

void UIBezierPath::fill() const
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGContextSaveGState(context);
    // The context's current path is not part of the saved graphics state, so whatever the caller
    // was building there is discarded for good.
    CGContextBeginPath(context);
    CGContextAddPath(context, m_path.get());
    if (m_usesEvenOddFillRule)
        CGContextEOFillPath(context);
    else
        CGContextFillPath(context);
    CGContextRestoreGState(context);
}

void UIBezierPath::stroke() const
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGContextSaveGState(context);
    CGContextBeginPath(context);
    CGContextAddPath(context, m_path.get());
    CGContextSetLineWidth(context, m_lineWidth);
    CGContextStrokePath(context);
    CGContextRestoreGState(context);
}

// There is no save and restore here, since restoring would undo the clip. The clip narrows the one
// already in force and lasts until the caller restores a state saved earlier.
void UIBezierPath::addClip() const
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGContextBeginPath(context);
    CGContextAddPath(context, m_path.get());
    if (m_usesEvenOddFillRule)
        CGContextEOClip(context);
    else
        CGContextClip(context);
}

void UIBezierPath::describe(objc::ClassBuilder<UIBezierPath>& b)
{
    b.property<&UIBezierPath::lineWidth, &UIBezierPath::setLineWidth>("lineWidth");
    b.property<&UIBezierPath::bounds>("bounds");
    b.property<&UIBezierPath::isEmpty>("empty", { .getter = "isEmpty" });
}
