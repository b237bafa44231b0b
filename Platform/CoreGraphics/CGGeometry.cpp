/*
 * Implements the arithmetic on rectangles, affine transforms and edge insets, and turns these
 * values into text. The edge accessors pass a rectangle through CGRectStandardize, so functions
 * built on them also accept negative sizes. The null rectangle is marked by an infinite origin,
 * and the combining functions test for it first because ordinary arithmetic on infinity would give
 * meaningless edges. Transforms treat a point as a row vector, and translate, scale and rotate all
 * reduce to one concatenation with the new step placed first. The text functions share one number
 * formatter, whose output the readers in CGGeometryCoding.cpp parse back.
 */
#include "CGGeometry.h"

#include <charconv>
#include <initializer_list>
#include <string>

#include <algorithm>
#include <cmath>
#include <limits>

// The infinite origin is what marks it as null; the zero size plays no part in CGRectIsNull.
const CGRect CGRectNull { { std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity() }, { 0, 0 } };

// Turns a negative size into the same area with a positive one: x 10 with width -4 becomes x 6
// with width 4.
CGRect CGRectStandardize(CGRect rect)
{
    if (rect.size.width < 0) {
        // The origin has to move while the width is still negative; after the sign flip it would
        // move the wrong way.
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

CGFloat CGRectGetMinX(CGRect rect) { return CGRectStandardize(rect).origin.x; }
CGFloat CGRectGetMinY(CGRect rect) { return CGRectStandardize(rect).origin.y; }
CGFloat CGRectGetWidth(CGRect rect) { return std::fabs(rect.size.width); }
CGFloat CGRectGetHeight(CGRect rect) { return std::fabs(rect.size.height); }
// For x 10 and width -4 the minimum is 6 and the width 4, so the maximum is 10, the original
// origin.
CGFloat CGRectGetMaxX(CGRect rect) { return CGRectGetMinX(rect) + CGRectGetWidth(rect); }
CGFloat CGRectGetMaxY(CGRect rect) { return CGRectGetMinY(rect) + CGRectGetHeight(rect); }
CGFloat CGRectGetMidX(CGRect rect) { return CGRectGetMinX(rect) + CGRectGetWidth(rect) / 2; }
CGFloat CGRectGetMidY(CGRect rect) { return CGRectGetMinY(rect) + CGRectGetHeight(rect) / 2; }

bool CGRectIsNull(CGRect rect)
{
    // One infinite coordinate of either sign is enough. A finite origin with an infinite size is
    // not null.
    return std::isinf(rect.origin.x) || std::isinf(rect.origin.y);
}

bool CGRectIsEmpty(CGRect rect)
{
    // Only an exact zero counts as empty. A negative width still spans an area once standardized,
    // so it does not.
    return CGRectIsNull(rect) || rect.size.width == 0 || rect.size.height == 0;
}

bool CGRectEqualToRect(CGRect a, CGRect b)
{
    // Two null rectangles are equal whatever their other fields hold, and a null one never equals
    // one that is not null.
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return CGRectIsNull(a) && CGRectIsNull(b);
    return CGRectStandardize(a) == CGRectStandardize(b);
}

bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a == b; }
bool CGSizeEqualToSize(CGSize a, CGSize b) { return a == b; }

bool CGRectContainsPoint(CGRect rect, CGPoint point)
{
    if (CGRectIsNull(rect))
        return false;
    // Minimum edges are inside and maximum edges outside, so { 0, 0, 10, 10 } holds (0, 0) but not
    // (10, 5). Adjacent rectangles therefore never both claim a point on their shared edge, and an
    // empty rectangle holds none.
    return point.x >= CGRectGetMinX(rect) && point.x < CGRectGetMaxX(rect) && point.y >= CGRectGetMinY(rect) && point.y < CGRectGetMaxY(rect);
}

bool CGRectContainsRect(CGRect outer, CGRect inner)
{
    if (CGRectIsNull(outer) || CGRectIsNull(inner))
        return false;
    // Unlike the point test, all four edges are inclusive, so a rectangle contains itself.
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer)
        && CGRectGetMinY(inner) >= CGRectGetMinY(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

CGRect CGRectIntersection(CGRect a, CGRect b)
{
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return CGRectNull;
    CGFloat minX = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat minY = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat maxX = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat maxY = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    // The comparison is strict, so rectangles that only touch give an empty result rather than
    // null: { 0, 0, 10, 10 } and { 10, 0, 5, 10 } meet in { 10, 0, 0, 10 }.
    if (maxX < minX || maxY < minY)
        return CGRectNull;
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

bool CGRectIntersectsRect(CGRect a, CGRect b)
{
    CGRect overlap = CGRectIntersection(a, b);
    // The empty test excludes rectangles that merely share an edge or corner, for which the
    // intersection is not null.
    return !CGRectIsNull(overlap) && !CGRectIsEmpty(overlap);
}

CGRect CGRectUnion(CGRect a, CGRect b)
{
    // Null is the neutral element here. An empty rectangle is not skipped: the union of { 0, 0, 0,
    // 0 } and { 5, 5, 1, 1 } is { 0, 0, 6, 6 }.
    if (CGRectIsNull(a))
        return CGRectStandardize(b);
    if (CGRectIsNull(b))
        return CGRectStandardize(a);
    CGFloat minX = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    CGFloat minY = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    CGFloat maxX = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    CGFloat maxY = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy)
{
    if (CGRectIsNull(rect))
        return rect;
    rect = CGRectStandardize(rect);
    rect.origin.x += dx;
    rect.origin.y += dy;
    return rect;
}

CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy)
{
    if (CGRectIsNull(rect))
        return rect;
    rect = CGRectStandardize(rect);
    rect.origin.x += dx;
    rect.origin.y += dy;
    // Both opposite edges move, hence twice the distance: { 0, 0, 10, 10 } inset by 2 and 3 gives
    // { 2, 3, 6, 4 }. Negative distances grow the rectangle.
    rect.size.width -= 2 * dx;
    rect.size.height -= 2 * dy;
    // An inset of 5 on a width of 10 leaves a valid zero width; 6 leaves -2 and gives null.
    // Without this check the accessors would read the negative size as a flipped rectangle.
    if (rect.size.width < 0 || rect.size.height < 0)
        return CGRectNull;
    return rect;
}

CGRect CGRectIntegral(CGRect rect)
{
    if (CGRectIsNull(rect))
        return rect;
    // The edges are rounded outward, not the size. For x 1.5 and width 2 they become 1 and 4, so
    // the width is 3; rounding the width by itself would leave 3 to 3.5 uncovered.
    CGFloat minX = std::floor(CGRectGetMinX(rect));
    CGFloat minY = std::floor(CGRectGetMinY(rect));
    CGFloat maxX = std::ceil(CGRectGetMaxX(rect));
    CGFloat maxY = std::ceil(CGRectGetMaxY(rect));
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty)
{
    return { a, b, c, d, tx, ty };
}

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) { return { 1, 0, 0, 1, tx, ty }; }
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) { return { sx, 0, 0, sy, 0, 0 }; }

CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle)
{
    CGFloat c = std::cos(angle), s = std::sin(angle);
    // The angle is in radians. The point (1, 0) goes to (cos, sin), so a positive angle turns the
    // x axis towards the y axis, which looks clockwise where y points down.
    return { c, s, -s, c, 0, 0 };
}

CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2)
{
    // This is the matrix product t1 × t2, and the order matters. Moving by 10 and then scaling by
    // 2 gives tx = 10 * 2 = 20; scaling first and then moving gives tx = 10.
    return {
        t1.a * t2.a + t1.b * t2.c,
        t1.a * t2.b + t1.b * t2.d,
        t1.c * t2.a + t1.d * t2.c,
        t1.c * t2.b + t1.d * t2.d,
        t1.tx * t2.a + t1.ty * t2.c + t2.tx,
        t1.tx * t2.b + t1.ty * t2.d + t2.ty,
    };
}

CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty)
{
    // The new step goes first, so it is measured in the coordinates t maps from: translating a
    // scale of 2 by 10 gives tx 20.
    return CGAffineTransformConcat(CGAffineTransformMakeTranslation(tx, ty), t);
}

CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy)
{
    return CGAffineTransformConcat(CGAffineTransformMakeScale(sx, sy), t);
}

CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle)
{
    return CGAffineTransformConcat(CGAffineTransformMakeRotation(angle), t);
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t)
{
    CGFloat determinant = t.a * t.d - t.b * t.c;
    // Catches an exact zero as well as a determinant that overflowed or is NaN. A merely tiny
    // determinant is still divided by.
    if (determinant == 0 || !std::isfinite(determinant))
        return t;
    // For scale 2 and tx 10 the determinant is 4, giving a = 0.5 and tx = -2 * 10 / 4 = -5. The
    // point 1 maps to 12, and 12 maps back to 6 - 5 = 1.
    return {
        t.d / determinant,
        -t.b / determinant,
        -t.c / determinant,
        t.a / determinant,
        (t.c * t.ty - t.d * t.tx) / determinant,
        (t.b * t.tx - t.a * t.ty) / determinant,
    };
}

bool CGAffineTransformIsIdentity(CGAffineTransform t) { return t == CGAffineTransformIdentity; }
bool CGAffineTransformEqualToTransform(CGAffineTransform a, CGAffineTransform b) { return a == b; }

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t)
{
    return { t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty };
}

CGSize CGSizeApplyAffineTransform(CGSize s, CGAffineTransform t)
{
    // A size has no position, so tx and ty are left out. A mirroring transform gives a negative
    // size.
    return { t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height };
}

CGRect CGRectApplyAffineTransform(CGRect rect, CGAffineTransform t)
{
    if (CGRectIsNull(rect))
        return rect;
    rect = CGRectStandardize(rect);
    // Under rotation any corner can become an extreme, so all four are mapped. A quarter turn of {
    // 0, 0, 10, 20 } spans x from -20 to 0 and y from 0 to 10, apart from rounding.
    CGPoint corners[] = {
        CGPointApplyAffineTransform(rect.origin, t),
        CGPointApplyAffineTransform({ CGRectGetMaxX(rect), rect.origin.y }, t),
        CGPointApplyAffineTransform({ rect.origin.x, CGRectGetMaxY(rect) }, t),
        CGPointApplyAffineTransform({ CGRectGetMaxX(rect), CGRectGetMaxY(rect) }, t),
    };
    CGFloat minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (auto& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return CGRectMake(minX, minY, maxX - minX, maxY - minY);
}

bool UIEdgeInsetsEqualToEdgeInsets(UIEdgeInsets a, UIEdgeInsets b) { return a == b; }

CGRect UIEdgeInsetsInsetRect(CGRect rect, UIEdgeInsets insets)
{
    // Works on the raw fields, without standardizing. Left 2 and right 3 turn width 10 into 5;
    // insets larger than the size leave it negative, where CGRectInset would return null.
    rect.origin.x += insets.left;
    rect.origin.y += insets.top;
    rect.size.width -= insets.left + insets.right;
    rect.size.height -= insets.top + insets.bottom;
    return rect;
}

namespace {

// The text of "%.17g", without a trip through printf. Whole numbers, the
// usual case for geometry, print as integers do.
void appendNumber(std::string& out, CGFloat value)
{
    // The longest 17-digit form has 24 characters: sign, digit, point, 16 digits and a
    // four-character exponent such as "e-308" with its "e".
    char buffer[32];
    // Below this limit the cast to long long is exact. NaN and infinity fail the test and take the
    // general path.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        // An integer has no negative zero, so the sign would be lost in the cast.
        if (value == 0 && std::signbit(value)) {
            out += "-0";
            return;
        }
        auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<long long>(value));
        out.append(buffer, end);
        return;
    }
    // Seventeen significant digits are enough to read the same double back, so 0.1 is written as
    // 0.10000000000000001.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 17);
    if (error != std::errc())
        out += objc::format("%.*g", 17, value);
    else
        out.append(buffer, end);
}

// Numbers joined by ", " between the brackets, built in one string.
std::string numberList(char open, std::initializer_list<CGFloat> values, char close)
{
    std::string text;
    text.reserve(2 + values.size() * 26);
    text += open;
    for (CGFloat value : values) {
        // Beyond the opening bracket the text is longer than one character only once a number has
        // been written, so no comma precedes the first.
        if (text.size() > 1)
            text += ", ";
        appendNumber(text, value);
    }
    text += close;
    return text;
}

}

std::string NSStringFromCGPoint(CGPoint p)
{
    return numberList('{', { p.x, p.y }, '}');
}

std::string NSStringFromCGSize(CGSize s)
{
    return numberList('{', { s.width, s.height }, '}');
}

std::string NSStringFromCGRect(CGRect r)
{
    std::string text;
    text.reserve(10 + 4 * 26);
    text += "{{";
    appendNumber(text, r.origin.x);
    text += ", ";
    appendNumber(text, r.origin.y);
    text += "}, {";
    appendNumber(text, r.size.width);
    text += ", ";
    appendNumber(text, r.size.height);
    text += "}}";
    return text;
}

std::string NSStringFromCGAffineTransform(CGAffineTransform t)
{
    // The square brackets set this form apart; the brace reader in CGGeometryCoding.cpp rejects
    // it.
    return numberList('[', { t.a, t.b, t.c, t.d, t.tx, t.ty }, ']');
}

std::string NSStringFromUIEdgeInsets(UIEdgeInsets i)
{
    // The order is top, left, bottom, right, which UIEdgeInsetsFromStringChecked relies on.
    return numberList('{', { i.top, i.left, i.bottom, i.right }, '}');
}
