#pragma once

#include "CGGeometry.h"
#include "NSObject.h"

#include <vector>

typedef struct _cairo cairo_t;

enum class CGPathElementType {
    MoveToPoint,
    AddLineToPoint,
    AddQuadCurveToPoint,
    AddCurveToPoint,
    CloseSubpath,
};

struct CGPathElement {
    CGPathElementType type;
    // One point for move/line, two for quad curves, three for cubic curves.
    CGPoint points[3];
};

// A sequence of subpaths of lines and Bézier curves. Arcs and ellipses are
// stored as cubic curves, so a path is always replayable as its elements.
class CGPath : public NSObject {
    OBJC_CLASS(CGPath, NSObject)
public:
    CGPath() = default;

    const std::vector<CGPathElement>& elements() const { return m_elements; }
    bool isEmpty() const { return m_elements.empty(); }
    CGPoint currentPoint() const { return m_current; }
    // The box of all points, control points included.
    CGRect boundingBox() const;
    // The tight box of the curves themselves.
    CGRect pathBoundingBox() const;

    void moveTo(CGPoint point);
    void lineTo(CGPoint point);
    void quadCurveTo(CGPoint control, CGPoint end);
    void curveTo(CGPoint control1, CGPoint control2, CGPoint end);
    void close();
    void addRect(CGRect rect);
    void addEllipseInRect(CGRect rect);
    void addRoundedRect(CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight);
    // Angles in radians from the x axis. As in CoreGraphics, `clockwise` sweeps
    // towards smaller angles, which looks counter-clockwise in the y-down space.
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addPath(const CGPath* other, const CGAffineTransform* transform = nullptr);
    void apply(const CGAffineTransform& transform);

    // Replays the path as the current path of a Cairo context.
    void addToCairo(cairo_t* cr) const;
    bool containsPoint(CGPoint point, bool evenOdd) const;

    bool isEqual(const NSObject* other) const override;
    size_t hash() const override;
    // A path grows in place.
    bool hashMayChangeUnseen() const override { return true; }
    std::string description() const override;

private:
    void ensureStarted();
    std::vector<CGPathElement> m_elements;
    CGPoint m_current {};
    CGPoint m_subpathStart {};
    bool m_hasCurrent { false };
};

using CGPathRef = CGPath*;
using CGMutablePathRef = CGPath*;

Ref<CGPath> CGPathCreateMutable();
Ref<CGPath> CGPathCreateCopy(const CGPath* path);
Ref<CGPath> CGPathCreateWithRect(CGRect rect, const CGAffineTransform* transform);
Ref<CGPath> CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* transform);
Ref<CGPath> CGPathCreateWithRoundedRect(CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight, const CGAffineTransform* transform);
void CGPathMoveToPoint(CGPath* path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddLineToPoint(CGPath* path, const CGAffineTransform* m, CGFloat x, CGFloat y);
void CGPathAddQuadCurveToPoint(CGPath* path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGPathAddCurveToPoint(CGPath* path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGPathAddRect(CGPath* path, const CGAffineTransform* m, CGRect rect);
void CGPathAddEllipseInRect(CGPath* path, const CGAffineTransform* m, CGRect rect);
void CGPathAddRoundedRect(CGPath* path, const CGAffineTransform* m, CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight);
void CGPathAddArc(CGPath* path, const CGAffineTransform* m, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
void CGPathAddPath(CGPath* path, const CGAffineTransform* m, const CGPath* other);
void CGPathCloseSubpath(CGPath* path);
bool CGPathIsEmpty(const CGPath* path);
CGRect CGPathGetBoundingBox(const CGPath* path);
CGRect CGPathGetPathBoundingBox(const CGPath* path);
CGPoint CGPathGetCurrentPoint(const CGPath* path);
bool CGPathContainsPoint(const CGPath* path, const CGAffineTransform* m, CGPoint point, bool eoFill);
bool CGPathEqualToPath(const CGPath* a, const CGPath* b);
