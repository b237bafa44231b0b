#pragma once

#include "CGGeometry.h"
#include "Runtime.h"

#include <string>

class NSArray;

// What a gesture answers: performed (or nothing to perform it on), or refused
// by the gesture engine with its reason, in which case nothing was sent and
// nothing waited for.
struct BVGestureResult {
    std::string refusal;

    static BVGestureResult refused(std::string reason) { return { std::move(reason) }; }
    bool wasRefused() const { return !refusal.empty(); }
};

// Gestures a command can ask of its target. Points are in the target's own
// coordinate space (its bounds).
struct BVGestureAutomation {
    OBJC_PROTOCOL(BVGestureAutomation)
    virtual ~BVGestureAutomation() = default;
    virtual BVGestureResult tap() = 0;
    virtual BVGestureResult tapAtPoint(CGPoint point) = 0;
    virtual BVGestureResult tapAtPoint(CGPoint point, long tapCount, long tapDownDelay, long tapUpDelay) = 0;
    virtual BVGestureResult tapCenterLeft() = 0;
    virtual BVGestureResult tapCenterRight() = 0;
    virtual BVGestureResult longPressAtPoint(CGPoint point, double duration) = 0;
    virtual BVGestureResult dragFromPoint(CGPoint from, CGPoint to) = 0;
    virtual BVGestureResult dragFromPointToPoint(CGPoint from, CGPoint to, unsigned long steps) = 0;
    virtual BVGestureResult dragFromPointDisplacement(CGPoint from, CGPoint displacement, unsigned long steps) = 0;
    virtual BVGestureResult pinchAtPoint(CGPoint point, double distance, unsigned long steps) = 0;
    virtual BVGestureResult pinchAtPoint(CGPoint point, CGPoint finger1Start, CGPoint finger2Start, unsigned long steps) = 0;
    virtual BVGestureResult pinchOutAtPoint(CGPoint point, double distance, unsigned long steps) = 0;
    virtual BVGestureResult pinchOutAtPoint(CGPoint point, CGPoint finger1End, CGPoint finger2End, unsigned long steps) = 0;
    virtual BVGestureResult swipe(unsigned long direction) = 0;
    virtual BVGestureResult twoFingerRotateAtPoint(CGPoint point, double angle) = 0;
    // An array of BVTouchesEventInfo.
    virtual BVGestureResult playTouchEvents(NSArray* events) = 0;
};
