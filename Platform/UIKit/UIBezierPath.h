/*
 * Wraps a CGPath in an object: building and query calls pass straight to it, while line width and
 * fill rule are kept beside it for drawing.
 */
#pragma once

#include "CGPath.h"
#include "NSObject.h"

// A path with its own line width, drawn into the current context.
class UIBezierPath : public NSObject {
    OBJC_CLASS(UIBezierPath, NSObject)
public:
    UIBezierPath();
    static Ref<UIBezierPath> bezierPath() { return make<UIBezierPath>(); }
    static Ref<UIBezierPath> bezierPathWithRect(CGRect rect);
    static Ref<UIBezierPath> bezierPathWithOvalInRect(CGRect rect);
    static Ref<UIBezierPath> bezierPathWithRoundedRect(CGRect rect, CGFloat cornerRadius);
    // UIKit's sense of `clockwise`: seen on screen (y down), towards growing angles.
    static Ref<UIBezierPath> bezierPathWithArcCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    static Ref<UIBezierPath> bezierPathWithCGPath(const ::CGPath* path);

    void moveToPoint(CGPoint point) { m_path->moveTo(point); }
    void addLineToPoint(CGPoint point) { m_path->lineTo(point); }
    // The end point comes first here but last in the CGPath call, so the arguments are reordered,
    // as they are in the quadratic form below.
    void addCurveToPoint(CGPoint end, CGPoint control1, CGPoint control2) { m_path->curveTo(control1, control2, end); }
    void addQuadCurveToPoint(CGPoint end, CGPoint control) { m_path->quadCurveTo(control, end); }
    void addArcWithCenter(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void closePath() { m_path->close(); }
    // Puts a new CGPath in place instead of emptying the old one, so a pointer taken earlier from
    // CGPath() no longer refers to this path.
    void removeAllPoints() { m_path = make<::CGPath>(); }
    void appendPath(const UIBezierPath* other);
    void applyTransform(CGAffineTransform transform) { m_path->apply(transform); }

    ::CGPath* CGPath() const { return m_path.get(); }
    void setCGPath(const ::CGPath* path);
    CGRect bounds() const { return m_path->isEmpty() ? CGRectZero : m_path->boundingBox(); }
    CGPoint currentPoint() const { return m_path->currentPoint(); }
    bool isEmpty() const { return m_path->isEmpty(); }
    // Follows the fill rule: the hole between two nested circles drawn in the same direction is
    // outside under even-odd, but inside under the non-zero rule.
    bool containsPoint(CGPoint point) const { return m_path->containsPoint(point, m_usesEvenOddFillRule); }
    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat width);
    bool usesEvenOddFillRule() const { return m_usesEvenOddFillRule; }
    void setUsesEvenOddFillRule(bool evenOdd) { m_usesEvenOddFillRule = evenOdd; }

    // Drawing with the current context's colours.
    void fill() const;
    void stroke() const;
    void addClip() const;

    static void describe(objc::ClassBuilder<UIBezierPath>& builder);

private:
    // Must not be null: the constructor, setCGPath and removeAllPoints each put a path here, and
    // the methods use it unchecked.
    Ref<::CGPath> m_path;
    CGFloat m_lineWidth { 1 };
    // Read by fill, addClip and containsPoint; stroke has no use for it.
    bool m_usesEvenOddFillRule { false };
};
