#pragma once

#include "CGGeometry.h"
#include "Runtime.h"

class NSArray;

// Gestures a command can ask of its target. Points are in the target's own
// coordinate space (its bounds).
struct BVGestureAutomation {
    OBJC_PROTOCOL(BVGestureAutomation)
    virtual ~BVGestureAutomation() = default;
    virtual void tap() = 0;
    virtual void tapAtPoint(CGPoint point) = 0;
    virtual void tapAtPoint(CGPoint point, long tapCount, long tapDownDelay, long tapUpDelay) = 0;
    virtual void tapCenterLeft() = 0;
    virtual void tapCenterRight() = 0;
    virtual void longPressAtPoint(CGPoint point, double duration) = 0;
    virtual void dragFromPoint(CGPoint from, CGPoint to) = 0;
    virtual void dragFromPointToPoint(CGPoint from, CGPoint to, unsigned long steps) = 0;
    virtual void dragFromPointDisplacement(CGPoint from, CGPoint displacement, unsigned long steps) = 0;
    virtual void pinchAtPoint(CGPoint point, double distance, unsigned long steps) = 0;
    virtual void pinchAtPoint(CGPoint point, CGPoint finger1Start, CGPoint finger2Start, unsigned long steps) = 0;
    virtual void pinchOutAtPoint(CGPoint point, double distance, unsigned long steps) = 0;
    virtual void pinchOutAtPoint(CGPoint point, CGPoint finger1End, CGPoint finger2End, unsigned long steps) = 0;
    virtual void swipe(unsigned long direction) = 0;
    virtual void twoFingerRotateAtPoint(CGPoint point, double angle) = 0;
    // An array of BVTouchesEventInfo.
    virtual void playTouchEvents(NSArray* events) = 0;
};
