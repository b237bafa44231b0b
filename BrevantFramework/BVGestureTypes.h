#pragma once

#include "BVGestureAutomation.h"
#include "BVQuery.h"
#include "BVView.h"
#include "CGGeometry.h"
#include "Dispatch.h"
#include "UIView.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

// The "tapType" of "ios.tap"; other values tap nothing.
enum BVTapType : long {
    BVTapTypeCenter = 0,
    BVTapTypePoint = 1,
    BVTapTypeCenterLeft = 2,
    BVTapTypeCenterRight = 3,
    BVTapTypeLongPress = 4,
    BVTapTypeMultiTap = 5,
};

// The "pinchType" of "ios.pinch"; other values pinch nothing.
enum BVPinchType : long {
    BVPinchTypeIn = 0,
    BVPinchTypeOut = 1,
};

// The "dragType" of "ios.drag"; other values drag nothing.
enum BVDragType : long {
    BVDragTypePointToPoint = 0,
    BVDragTypeDisplacement = 1,
};

// The "direction" of "ios.swipe", the codes of BVView's swipe; every code
// that is not listed swipes right.
enum BVSwipeDirection : unsigned long {
    BVSwipeDirectionRight = 0,
    BVSwipeDirectionLeft = 1,
    BVSwipeDirectionUp = 2,
    BVSwipeDirectionDown = 3,
};

// Shared steps of the gesture commands.
namespace BVGestureCommands {

// Step count the pinch and drag commands use when none (or a negative one) is given.
inline constexpr long kDefaultStepCount = 3;
// Points of the runner that mean "not given" are stored as this.
inline constexpr CGPoint kUnsetPoint { -1, -1 };

// The bounds of the found element's view, read on the main thread.
inline CGRect viewBounds(BVQuery* queryable)
{
    CGRect bounds = CGRectZero;
    Ref<UIView> view = queryable ? queryable->view() : nullptr;
    if (view)
        dispatch_main_thread([&] { bounds = view->bounds(); });
    return bounds;
}

// A finite coordinate below 0 means "not given". Non-finite ones are kept,
// so the engine refuses them.
inline bool isUnset(CGFloat coordinate)
{
    return std::isfinite(coordinate) && coordinate < 0;
}

// Each unset coordinate becomes that coordinate of the bounds' centre.
inline CGPoint resolveCentre(CGPoint point, CGRect bounds)
{
    if (isUnset(point.x))
        point.x = bounds.origin.x + bounds.size.width * 0.5;
    if (isUnset(point.y))
        point.y = bounds.origin.y + bounds.size.height * 0.5;
    return point;
}

// Milliseconds with the fraction dropped toward zero. Values a long cannot
// hold (non-finite included) saturate, so the engine's range check refuses
// them instead of the conversion being undefined.
inline long wholeMilliseconds(float milliseconds)
{
    if (std::isnan(milliseconds))
        return std::numeric_limits<long>::min();
    if (milliseconds >= 9.2e18f)
        return std::numeric_limits<long>::max();
    if (milliseconds <= -9.2e18f)
        return std::numeric_limits<long>::min();
    return static_cast<long>(milliseconds);
}

// Runs `gesture` on the found element's wrapper, so a family's own gesture
// methods are used; what it answered, or performed when the element has no
// gestures.
inline BVGestureResult performWrapperGesture(BVQuery* queryable, const std::function<BVGestureResult(BVGestureAutomation*)>& gesture)
{
    auto* gestures = conformsTo<BVGestureAutomation>(queryable);
    return gestures ? gesture(gestures) : BVGestureResult {};
}

}
