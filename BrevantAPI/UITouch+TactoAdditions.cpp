/*
 * Builds UITouch objects and moves them through their life. The initAtPoint overload that takes a
 * window does the whole setup; the other creators work out a window point and end up in it. Later
 * changes go through setLocationInWindow and setPhaseAndUpdateTimestamp, which stamp the touch
 * with the system uptime.
 */
#include "UITouch+TactoAdditions.h"

#include "Class.h"
#include "NSProcessInfo.h"
#include "UIWindow.h"
#include "TactoHIDEvent.h"

namespace {

bool systemIsAtLeast(long major)
{
    // Systems before 8.0 lack this selector, so they answer false here without a version query.
    if (!NSProcessInfo::staticClass()->instancesRespondToSelector("isOperatingSystemAtLeastVersion:"_sel))
        return false;
    return NSProcessInfo::processInfo()->isOperatingSystemAtLeastVersion({ major, 0, 0 });
}

double uptime()
{
    return NSProcessInfo::processInfo()->systemUptime();
}

}

namespace TactoAdditions {

Ref<UITouch> initAtPoint(CGPoint point, UIWindow* window, UIView* originalView)
{
    auto touch = make<UITouch>();
    touch->setWindow(window);
    touch->setTapCount(1);
    // True drops any previous location, so the new touch starts with no movement; later moves pass
    // false.
    touch->setLocationInWindow(point, true);
    UIView* hit = window ? window->hitTest(point, nullptr) : nullptr;
    UIView* view = hit ? hit : originalView;
    touch->setView(view);
    touch->setPhase(UITouchPhaseBegan);
    touch->setIsFirstTouchForView(true);
    touch->setIsTap(true);
    touch->setTimestamp(uptime());
    if (touch->respondsToSelector("setGestureView:"_sel))
        touch->setGestureView(view);
    if (systemIsAtLeast(9))
        tacto_setHidEvent(touch.get());
    return touch;
}

Ref<UITouch> initAtPoint(CGPoint point, UIView* view)
{
    UIWindow* window = view ? view->window() : nullptr;
    // Without a window the point stays unconverted and nothing is hit, so the view itself becomes
    // the touch's view.
    CGPoint windowPoint = window ? window->convertPointFromView(point, view) : point;
    return initAtPoint(windowPoint, window, view);
}

Ref<UITouch> initInView(UIView* view)
{
    CGRect frame = view ? view->frame() : CGRectZero;
    return initAtPoint(CGPointMake(frame.size.width * 0.5, frame.size.height * 0.5), view);
}

void setLocationInWindow(UITouch* self, CGPoint location)
{
    self->setTimestamp(uptime());
    self->setLocationInWindow(location, false);
}

void setPhaseAndUpdateTimestamp(UITouch* self, UITouchPhase phase)
{
    self->setTimestamp(uptime());
    self->setPhase(phase);
}

void tacto_setHidEvent(UITouch* self)
{
    IOHIDEventHandle hand = tacto_IOHIDEventWithTouches({ Ref<UITouch>(self) });
    self->setHidEvent(hand.get());
}

}
