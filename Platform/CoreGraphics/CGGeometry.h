/*
 * Defines the plain value types for points, sizes, rectangles, transforms and insets, all built
 * from doubles, and declares the functions that work on them. Values are passed and returned by
 * copy, so an operation hands back a new value and leaves its argument alone. Default members make
 * an empty initializer meaningful: zero for most types, the identity for a transform, which is how
 * the inline constants below are formed. Each struct is also described to OBJC_STRUCT through its
 * member pointers.
 */
#pragma once

#include "NSRange.h"
#include "NSString.h"
#include "TypeEncoding.h"

#include <string>

using CGFloat = double;

// Equality is exact with no tolerance, so results of rounded arithmetic may compare unequal, and a
// NaN member never equals itself.
struct CGPoint {
    CGFloat x { 0 };
    CGFloat y { 0 };
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    CGFloat width { 0 };
    CGFloat height { 0 };
    bool operator==(const CGSize&) const = default;
};

// The size may be negative, in which case the origin is not the minimum corner; read edges through
// the CGRectGet functions. Operator == compares raw fields, so { 10, 0, -4, 2 } and { 6, 0, 4, 2 }
// differ here but are the same to CGRectEqualToRect.
struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
};

// Has no equality operator, unlike the other structs here.
struct CGVector {
    CGFloat dx { 0 };
    CGFloat dy { 0 };
};

// Maps x to a * x + c * y + tx and y to b * x + d * y + ty. With a and d defaulting to 1, a
// default-constructed transform leaves points where they are.
struct CGAffineTransform {
    CGFloat a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 };
    bool operator==(const CGAffineTransform&) const = default;
};

// Distances by which each edge moves inward; negative values move it outward.
struct UIEdgeInsets {
    CGFloat top { 0 };
    CGFloat left { 0 };
    CGFloat bottom { 0 };
    CGFloat right { 0 };
    bool operator==(const UIEdgeInsets&) const = default;
};


// Members are listed in declaration order. A field added to a struct is not covered here until its
// pointer is added too.
OBJC_STRUCT(CGPoint, &CGPoint::x, &CGPoint::y)
OBJC_STRUCT(CGSize, &CGSize::width, &CGSize::height)
OBJC_STRUCT(CGRect, &CGRect::origin, &CGRect::size)
OBJC_STRUCT(CGVector, &CGVector::dx, &CGVector::dy)
OBJC_STRUCT(CGAffineTransform, &CGAffineTransform::a, &CGAffineTransform::b, &CGAffineTransform::c, &CGAffineTransform::d, &CGAffineTransform::tx, &CGAffineTransform::ty)
OBJC_STRUCT(UIEdgeInsets, &UIEdgeInsets::top, &UIEdgeInsets::left, &UIEdgeInsets::bottom, &UIEdgeInsets::right)

inline constexpr CGPoint CGPointZero {};
inline constexpr CGSize CGSizeZero {};
inline constexpr CGRect CGRectZero {};
// Test for it with CGRectIsNull rather than ==, which would also compare the size and miss other
// rectangles with an infinite origin.
extern const CGRect CGRectNull;
inline constexpr CGAffineTransform CGAffineTransformIdentity {};
inline constexpr UIEdgeInsets UIEdgeInsetsZero {};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return { x, y }; }
inline CGSize CGSizeMake(CGFloat width, CGFloat height) { return { width, height }; }
// Stores the values as given; a negative width or height is kept until something standardizes it.
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) { return { { x, y }, { width, height } }; }
inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) { return { top, left, bottom, right }; }

CGRect CGRectStandardize(CGRect rect);
CGFloat CGRectGetMinX(CGRect rect);
CGFloat CGRectGetMidX(CGRect rect);
CGFloat CGRectGetMaxX(CGRect rect);
CGFloat CGRectGetMinY(CGRect rect);
CGFloat CGRectGetMidY(CGRect rect);
CGFloat CGRectGetMaxY(CGRect rect);
CGFloat CGRectGetWidth(CGRect rect);
CGFloat CGRectGetHeight(CGRect rect);
bool CGRectIsNull(CGRect rect);
bool CGRectIsEmpty(CGRect rect);
bool CGRectEqualToRect(CGRect a, CGRect b);
bool CGPointEqualToPoint(CGPoint a, CGPoint b);
bool CGSizeEqualToSize(CGSize a, CGSize b);
bool CGRectContainsPoint(CGRect rect, CGPoint point);
bool CGRectContainsRect(CGRect outer, CGRect inner);
bool CGRectIntersectsRect(CGRect a, CGRect b);
CGRect CGRectIntersection(CGRect a, CGRect b);
CGRect CGRectUnion(CGRect a, CGRect b);
CGRect CGRectOffset(CGRect rect, CGFloat dx, CGFloat dy);
CGRect CGRectInset(CGRect rect, CGFloat dx, CGFloat dy);
CGRect CGRectIntegral(CGRect rect);

CGAffineTransform CGAffineTransformMake(CGFloat a, CGFloat b, CGFloat c, CGFloat d, CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle);
// In a chain of these three, the last call acts on points first. Starting from the identity,
// translating by 10 and then scaling by 2 sends x = 1 to 2 and then to 12.
CGAffineTransform CGAffineTransformTranslate(CGAffineTransform t, CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformScale(CGAffineTransform t, CGFloat sx, CGFloat sy);
CGAffineTransform CGAffineTransformRotate(CGAffineTransform t, CGFloat angle);
// t1 then t2.
CGAffineTransform CGAffineTransformConcat(CGAffineTransform t1, CGAffineTransform t2);
// A singular transform is returned unchanged, as on the platform.
CGAffineTransform CGAffineTransformInvert(CGAffineTransform t);
// An exact comparison: a transform that returns to the identity only up to rounding is not
// recognized.
bool CGAffineTransformIsIdentity(CGAffineTransform t);
bool CGAffineTransformEqualToTransform(CGAffineTransform a, CGAffineTransform b);
CGPoint CGPointApplyAffineTransform(CGPoint point, CGAffineTransform t);
CGSize CGSizeApplyAffineTransform(CGSize size, CGAffineTransform t);
// The bounding box of the transformed rectangle.
CGRect CGRectApplyAffineTransform(CGRect rect, CGAffineTransform t);

bool UIEdgeInsetsEqualToEdgeInsets(UIEdgeInsets a, UIEdgeInsets b);
CGRect UIEdgeInsetsInsetRect(CGRect rect, UIEdgeInsets insets);

// The platform's text forms: "{x, y}", "{{x, y}, {w, h}}", "{w, h}",
// "{t, l, b, r}", members with up to 17 significant digits.
std::string NSStringFromCGPoint(CGPoint point);
std::string NSStringFromCGSize(CGSize size);
std::string NSStringFromCGRect(CGRect rect);
std::string NSStringFromCGAffineTransform(CGAffineTransform t);
std::string NSStringFromUIEdgeInsets(UIEdgeInsets insets);
