/*
 * Builds paths of lines and curves as a flat element list and replays that list into Cairo for
 * drawing, hit tests and tight bounds. Shapes are made from moveTo, lineTo, quadCurveTo, curveTo
 * and close, which alone append elements and keep the current point, the subpath start and the
 * open-subpath flag in step with them. Points that are not finite are dropped there. The free
 * functions that take a path accept null, and those with a transform apply it to single points
 * directly or to a whole shape as it is added.
 */
#include "CGPath.h"

#include "ClassBuilder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

OBJC_IMPLEMENT_CLASS(CGPath)

namespace {

// Control-point distance of a quarter ellipse drawn as one cubic curve.
constexpr CGFloat kappa = 0.5522847498307936;

CGPoint applied(CGPoint p, const CGAffineTransform* m)
{
    return m ? CGPointApplyAffineTransform(p, *m) : p;
}

// Tells how many entries of an element's points array are in use. Loops over points must stop
// there, since the remaining entries carry no meaning.
int pointCount(CGPathElementType type)
{
    switch (type) {
    case CGPathElementType::MoveToPoint:
    case CGPathElementType::AddLineToPoint:
        return 1;
    case CGPathElementType::AddQuadCurveToPoint:
        return 2;
    case CGPathElementType::AddCurveToPoint:
        return 3;
    case CGPathElementType::CloseSubpath:
        return 0;
    }
    return 0;
}

bool finite(CGPoint p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}

// After close, m_hasCurrent is false but m_current holds the start of the closed subpath, so the
// next line or curve first records a move to it. On a new path m_current is still zero, so drawing
// without a move starts at the origin.
void CGPath::ensureStarted()
{
    if (!m_hasCurrent)
        moveTo(m_current);
}

void CGPath::moveTo(CGPoint point)
{
    if (!finite(point))
        return;
    // Consecutive moves collapse into the last, as on the platform.
    if (!m_elements.empty() && m_elements.back().type == CGPathElementType::MoveToPoint)
        m_elements.back().points[0] = point;
    else
        m_elements.push_back({ CGPathElementType::MoveToPoint, { point } });
    // Both points are set, so a later close returns here.
    m_current = m_subpathStart = point;
    m_hasCurrent = true;
}

void CGPath::lineTo(CGPoint point)
{
    // The check comes before ensureStarted, so a rejected point leaves no stray move behind. The
    // curve methods keep the same order.
    if (!finite(point))
        return;
    ensureStarted();
    m_elements.push_back({ CGPathElementType::AddLineToPoint, { point } });
    m_current = point;
}

void CGPath::quadCurveTo(CGPoint control, CGPoint end)
{
    if (!finite(control) || !finite(end))
        return;
    ensureStarted();
    m_elements.push_back({ CGPathElementType::AddQuadCurveToPoint, { control, end } });
    m_current = end;
}

void CGPath::curveTo(CGPoint control1, CGPoint control2, CGPoint end)
{
    if (!finite(control1) || !finite(control2) || !finite(end))
        return;
    ensureStarted();
    m_elements.push_back({ CGPathElementType::AddCurveToPoint, { control1, control2, end } });
    m_current = end;
}

void CGPath::close()
{
    // A current point implies at least one recorded element, so back() has something to read.
    // Closing twice in a row adds nothing.
    if (!m_hasCurrent || m_elements.back().type == CGPathElementType::CloseSubpath)
        return;
    m_elements.push_back({ CGPathElementType::CloseSubpath, {} });
    // The current point goes back to the subpath start, but the cleared flag makes the next
    // segment open a new subpath with its own move.
    m_current = m_subpathStart;
    m_hasCurrent = false;
}

void CGPath::addRect(CGRect rect)
{
    // A negative width or height becomes positive with a shifted origin: x 10 and width -4 turn
    // into x 6 and width 4. The corners are therefore visited in the same direction whatever the
    // signs, which matters for the winding fill rule.
    rect = CGRectStandardize(rect);
    CGFloat x0 = rect.origin.x, y0 = rect.origin.y, x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    moveTo({ x0, y0 });
    lineTo({ x1, y0 });
    lineTo({ x1, y1 });
    lineTo({ x0, y1 });
    close();
}

void CGPath::addEllipseInRect(CGRect rect)
{
    rect = CGRectStandardize(rect);
    CGFloat rx = rect.size.width / 2, ry = rect.size.height / 2;
    CGFloat cx = rect.origin.x + rx, cy = rect.origin.y + ry;
    CGFloat kx = kappa * rx, ky = kappa * ry;
    // Starts at the right end of the horizontal axis and goes through the largest y first, one
    // cubic per quarter. For a 100 by 50 rect at the origin, the centre is (50, 25), the start is
    // (100, 25), and the control points lie about 27.6 along x and 13.8 along y from the quarter
    // ends.
    moveTo({ cx + rx, cy });
    curveTo({ cx + rx, cy + ky }, { cx + kx, cy + ry }, { cx, cy + ry });
    curveTo({ cx - kx, cy + ry }, { cx - rx, cy + ky }, { cx - rx, cy });
    curveTo({ cx - rx, cy - ky }, { cx - kx, cy - ry }, { cx, cy - ry });
    curveTo({ cx + kx, cy - ry }, { cx + rx, cy - ky }, { cx + rx, cy });
    close();
}

void CGPath::addRoundedRect(CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight)
{
    rect = CGRectStandardize(rect);
    // A radius is held between 0 and half the side, and NaN counts as 0. In a 100 by 40 rect a
    // corner height of 30 becomes 20, so the two curves on each side meet in the middle.
    // Standardizing first matters here, because clamp needs an upper limit that is not below the
    // lower one.
    CGFloat rx = std::clamp(std::isnan(cornerWidth) ? 0 : cornerWidth, 0.0, rect.size.width / 2);
    CGFloat ry = std::clamp(std::isnan(cornerHeight) ? 0 : cornerHeight, 0.0, rect.size.height / 2);
    // With either radius at zero there is no corner to curve, so the elements are those of a plain
    // rectangle.
    if (rx <= 0 || ry <= 0) {
        addRect(rect);
        return;
    }
    CGFloat x0 = rect.origin.x, y0 = rect.origin.y, x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    CGFloat kx = kappa * rx, ky = kappa * ry;
    // Follows the same direction as addRect but starts rx along the top edge, so that each
    // straight side ends where the next corner curve begins and the last curve comes back to this
    // point.
    moveTo({ x0 + rx, y0 });
    lineTo({ x1 - rx, y0 });
    curveTo({ x1 - rx + kx, y0 }, { x1, y0 + ry - ky }, { x1, y0 + ry });
    lineTo({ x1, y1 - ry });
    curveTo({ x1, y1 - ry + ky }, { x1 - rx + kx, y1 }, { x1 - rx, y1 });
    lineTo({ x0 + rx, y1 });
    curveTo({ x0 + rx - kx, y1 }, { x0, y1 - ry + ky }, { x0, y1 - ry });
    lineTo({ x0, y0 + ry });
    curveTo({ x0, y0 + ry - ky }, { x0 + rx - kx, y0 }, { x0 + rx, y0 });
    close();
}

void CGPath::addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    if (!finite(center) || !std::isfinite(radius) || radius < 0 || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    constexpr CGFloat twoPi = 2 * std::numbers::pi;
    // The sweep must have the sign of the requested direction, so one of the wrong sign is wrapped
    // by a full turn. From 0 to -pi/2 without clockwise, it becomes -pi/2 + 2 pi = 3 pi/2. A sweep
    // that already has the right sign is kept, and only cut to one full turn by the clamp below.
    CGFloat sweep = endAngle - startAngle;
    if (!clockwise && sweep < 0)
        sweep = std::fmod(sweep, twoPi) + twoPi;
    else if (clockwise && sweep > 0)
        sweep = std::fmod(sweep, twoPi) - twoPi;
    sweep = std::clamp(sweep, -twoPi, twoPi);

    CGPoint start { center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle) };
    // An open subpath is joined to the arc by a straight line; otherwise the arc begins a subpath
    // of its own.
    if (m_hasCurrent)
        lineTo(start);
    else
        moveTo(start);
    // One cubic covers at most a quarter turn, so 3 pi/2 takes three. The small subtraction keeps
    // rounding noise from turning an exact quarter into two segments, and the lower limit of 1
    // keeps the division below valid for a zero sweep.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    CGFloat step = sweep / segments;
    // Length of the control handles for an arc of one step. For a quarter turn 4/3 * tan(pi/8) is
    // about 0.5523, the same value as kappa. It takes the sign of step, so the handles point the
    // right way for clockwise arcs too.
    CGFloat k = 4.0 / 3 * std::tan(step / 4) * radius;
    CGFloat angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        CGFloat next = angle + step;
        CGFloat c0 = std::cos(angle), s0 = std::sin(angle), c1 = std::cos(next), s1 = std::sin(next);
        // The handles lie along the tangents: forward from the start point along (-s0, c0), and
        // backward from the end point along (s1, -c1).
        curveTo({ center.x + radius * c0 - k * s0, center.y + radius * s0 + k * c0 },
            { center.x + radius * c1 + k * s1, center.y + radius * s1 - k * c1 },
            { center.x + radius * c1, center.y + radius * s1 });
        angle = next;
    }
}

void CGPath::addPath(const CGPath* other, const CGAffineTransform* transform)
{
    if (!other)
        return;
    // Iterates over a copy because other may be this very path, and appending to the vector being
    // walked would invalidate the loop.
    for (const auto& e : std::vector<CGPathElement>(other->m_elements)) {
        CGPoint p[3];
        for (int i = 0; i < pointCount(e.type); ++i)
            p[i] = applied(e.points[i], transform);
        // Replaying through the normal methods keeps the current point and subpath start right,
        // and also merges adjoining moves and drops points that the transform made non-finite.
        switch (e.type) {
        case CGPathElementType::MoveToPoint: moveTo(p[0]); break;
        case CGPathElementType::AddLineToPoint: lineTo(p[0]); break;
        case CGPathElementType::AddQuadCurveToPoint: quadCurveTo(p[0], p[1]); break;
        case CGPathElementType::AddCurveToPoint: curveTo(p[0], p[1], p[2]); break;
        case CGPathElementType::CloseSubpath: close(); break;
        }
    }
}

void CGPath::apply(const CGAffineTransform& transform)
{
    for (auto& e : m_elements) {
        for (int i = 0; i < pointCount(e.type); ++i)
            e.points[i] = CGPointApplyAffineTransform(e.points[i], transform);
    }
    // The two remembered points have to move with the elements, or the next segment or close would
    // continue from untransformed coordinates.
    m_current = CGPointApplyAffineTransform(m_current, transform);
    m_subpathStart = CGPointApplyAffineTransform(m_subpathStart, transform);
}

void CGPath::addToCairo(cairo_t* cr) const
{
    // Start point of the next segment, needed because a quadratic curve is stored without it. The
    // elements are appended to whatever path the context already holds, as no new path is begun
    // here.
    CGPoint current {};
    for (const auto& e : m_elements) {
        const CGPoint* p = e.points;
        switch (e.type) {
        case CGPathElementType::MoveToPoint:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case CGPathElementType::AddLineToPoint:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case CGPathElementType::AddQuadCurveToPoint:
            // Cairo has only cubic curves, so the quadratic is raised to an equal cubic whose
            // control points lie two thirds of the way from each end to the single control point.
            // From (0, 0) with control (3, 3) and end (6, 0), they are (2, 2) and (4, 2).
            cairo_curve_to(cr, current.x + 2.0 / 3 * (p[0].x - current.x), current.y + 2.0 / 3 * (p[0].y - current.y),
                p[1].x + 2.0 / 3 * (p[0].x - p[1].x), p[1].y + 2.0 / 3 * (p[0].y - p[1].y), p[1].x, p[1].y);
            break;
        case CGPathElementType::AddCurveToPoint:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case CGPathElementType::CloseSubpath:
            cairo_close_path(cr);
            break;
        }
        // Asking Cairo rather than tracking the point here also covers close, after which its
        // current point is the subpath start.
        if (cairo_has_current_point(cr))
            cairo_get_current_point(cr, &current.x, &current.y);
    }
}

namespace {

// A throwaway Cairo context for geometry queries.
cairo_t* scratchContext()
{
    // One pixel is enough, because fill tests and path extents do not depend on the surface size.
    // The context holds its own reference to the surface, so the local one is released at once and
    // the caller only destroys the context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);
    return cr;
}

}

bool CGPath::containsPoint(CGPoint point, bool evenOdd) const
{
    if (m_elements.empty() || !finite(point))
        return false;
    cairo_t* cr = scratchContext();
    addToCairo(cr);
    // Under the even-odd rule a point inside two nested shapes is outside; under the winding rule
    // that depends on their directions. Cairo treats open subpaths as closed for this test.
    cairo_set_fill_rule(cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    bool inside = cairo_in_fill(cr, point.x, point.y);
    cairo_destroy(cr);
    return inside;
}

CGRect CGPath::boundingBox() const
{
    bool any = false;
    CGFloat minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& e : m_elements) {
        for (int i = 0; i < pointCount(e.type); ++i) {
            CGPoint p = e.points[i];
            // The first point seeds all four limits. Starting from the zeros would wrongly pull
            // the origin into the box of a path that lies away from it.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    // Points (10, 5) and (2, 8) give origin (2, 5) and size (8, 3). A path without points gives
    // the null rect, which differs from the zero-sized box of a single point.
    return any ? CGRect { { minX, minY }, { maxX - minX, maxY - minY } } : CGRectNull;
}

CGRect CGPath::pathBoundingBox() const
{
    if (m_elements.empty())
        return CGRectNull;
    cairo_t* cr = scratchContext();
    addToCairo(cr);
    double x1, y1, x2, y2;
    cairo_path_extents(cr, &x1, &y1, &x2, &y2);
    cairo_destroy(cr);
    // Cairo reports all zeros when it finds no extents, so the box of the stored points is used
    // instead.
    if (x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0)
        return boundingBox();
    return { { x1, y1 }, { x2 - x1, y2 - y1 } };
}

bool CGPath::isEqual(const NSObject* other) const
{
    auto* path = objc_cast<CGPath>(const_cast<NSObject*>(other));
    // Equality is by recorded elements in order, not by the area drawn: the same rectangle begun
    // at another corner is different.
    if (!path || path->m_elements.size() != m_elements.size())
        return false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const auto& a = m_elements[i];
        const auto& b = path->m_elements[i];
        if (a.type != b.type)
            return false;
        for (int j = 0; j < pointCount(a.type); ++j) {
            if (a.points[j] != b.points[j])
                return false;
        }
    }
    return true;
}

// Mixes in the same data that isEqual compares, the element count, types and used points, so equal
// paths hash alike. Any change to one method has to be made in the other.
size_t CGPath::hash() const
{
    size_t hash = m_elements.size();
    for (const auto& element : m_elements) {
        hash = objc::hashCombine(hash, static_cast<size_t>(element.type));
        for (int j = 0; j < pointCount(element.type); ++j) {
            hash = objc::hashCombine(hash, std::hash<CGFloat>()(element.points[j].x));
            hash = objc::hashCombine(hash, std::hash<CGFloat>()(element.points[j].y));
        }
    }
    return hash;
}

std::string CGPath::description() const
{
    return objc::format("<CGPath %lu elements, box %s>", static_cast<unsigned long>(m_elements.size()), NSStringFromCGRect(boundingBox()).c_str());
}

Ref<CGPath> CGPathCreateMutable()
{
    return make<CGPath>();
}

Ref<CGPath> CGPathCreateCopy(const CGPath* path)
{
    if (!path)
        return nullptr;
    auto copy = make<CGPath>();
    // The copy has its own element list, so later edits to either path do not reach the other.
    copy->addPath(path);
    return copy;
}

Ref<CGPath> CGPathCreateWithRect(CGRect rect, const CGAffineTransform* transform)
{
    auto path = make<CGPath>();
    CGPathAddRect(path.get(), transform, rect);
    return path;
}

Ref<CGPath> CGPathCreateWithEllipseInRect(CGRect rect, const CGAffineTransform* transform)
{
    auto path = make<CGPath>();
    CGPathAddEllipseInRect(path.get(), transform, rect);
    return path;
}

Ref<CGPath> CGPathCreateWithRoundedRect(CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight, const CGAffineTransform* transform)
{
    auto path = make<CGPath>();
    CGPathAddRoundedRect(path.get(), transform, rect, cornerWidth, cornerHeight);
    return path;
}

namespace {

// Builds a shape untransformed, then adds it through the transform.
template<typename Build>
void addShape(CGPath* path, const CGAffineTransform* m, Build build)
{
    if (!path)
        return;
    // Without a transform the shape is built right on the path, so an arc sees its real current
    // point.
    if (!m) {
        build(*path);
        return;
    }
    CGPath shape;
    if (path->elements().empty() || path->elements().back().type == CGPathElementType::CloseSubpath) {
        build(shape);
    } else {
        // Arcs join the current point; start the scratch path where this one is.
        shape.moveTo(CGPointApplyAffineTransform(path->currentPoint(), CGAffineTransformInvert(*m)));
        build(shape);
    }
    // The transform acts on the finished shape's points, so a rotated rectangle is added as its
    // four turned corners.
    path->addPath(&shape, m);
}

}

void CGPathMoveToPoint(CGPath* path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (path)
        path->moveTo(applied({ x, y }, m));
}

void CGPathAddLineToPoint(CGPath* path, const CGAffineTransform* m, CGFloat x, CGFloat y)
{
    if (path)
        path->lineTo(applied({ x, y }, m));
}

void CGPathAddQuadCurveToPoint(CGPath* path, const CGAffineTransform* m, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y)
{
    if (path)
        path->quadCurveTo(applied({ cpx, cpy }, m), applied({ x, y }, m));
}

void CGPathAddCurveToPoint(CGPath* path, const CGAffineTransform* m, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y)
{
    if (path)
        path->curveTo(applied({ cp1x, cp1y }, m), applied({ cp2x, cp2y }, m), applied({ x, y }, m));
}

void CGPathAddRect(CGPath* path, const CGAffineTransform* m, CGRect rect)
{
    addShape(path, m, [&](CGPath& p) { p.addRect(rect); });
}

void CGPathAddEllipseInRect(CGPath* path, const CGAffineTransform* m, CGRect rect)
{
    addShape(path, m, [&](CGPath& p) { p.addEllipseInRect(rect); });
}

void CGPathAddRoundedRect(CGPath* path, const CGAffineTransform* m, CGRect rect, CGFloat cornerWidth, CGFloat cornerHeight)
{
    addShape(path, m, [&](CGPath& p) { p.addRoundedRect(rect, cornerWidth, cornerHeight); });
}

void CGPathAddArc(CGPath* path, const CGAffineTransform* m, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise)
{
    addShape(path, m, [&](CGPath& p) { p.addArc({ x, y }, radius, startAngle, endAngle, clockwise); });
}

void CGPathAddPath(CGPath* path, const CGAffineTransform* m, const CGPath* other)
{
    if (path)
        path->addPath(other, m);
}

void CGPathCloseSubpath(CGPath* path)
{
    if (path)
        path->close();
}

bool CGPathIsEmpty(const CGPath* path)
{
    return !path || path->isEmpty();
}

CGRect CGPathGetBoundingBox(const CGPath* path)
{
    return path ? path->boundingBox() : CGRectNull;
}

CGRect CGPathGetPathBoundingBox(const CGPath* path)
{
    return path ? path->pathBoundingBox() : CGRectNull;
}

CGPoint CGPathGetCurrentPoint(const CGPath* path)
{
    return path ? path->currentPoint() : CGPointZero;
}

bool CGPathContainsPoint(const CGPath* path, const CGAffineTransform* m, CGPoint point, bool eoFill)
{
    if (!path)
        return false;
    if (m)
        point = CGPointApplyAffineTransform(point, CGAffineTransformInvert(*m));
    return path->containsPoint(point, eoFill);
}

bool CGPathEqualToPath(const CGPath* a, const CGPath* b)
{
    // The same pointer, two nulls included, is equal without comparing elements; a single null is
    // not equal to a path.
    return a == b || (a && b && a->isEqual(b));
}
