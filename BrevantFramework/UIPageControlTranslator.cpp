/*
 * Takes both ends of a touch on a page control and turns the place where the finger lifted into a
 * tap on one half. The halves are computed in window coordinates.
 */
#include "UIPageControlTranslator.h"

#include "BVGestureTypes.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UIPageControl.h"

OBJC_IMPLEMENT_CLASS(UIPageControlTranslator)

namespace {

constexpr CGFloat kZoneMargin = 60;

}

bool UIPageControlTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch || !event->view() || !event->view()->isKindOf<UIPageControl>())
        return false;
    if (beganOffer(event))
        return true;
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended)
        return false;
    UIView* control = ended->view();
    CGRect frame = control->convertRectToView(control->bounds(), nullptr);
    // Each half of the control, widened above and below.
    CGRect left = CGRectMake(frame.origin.x, frame.origin.y - kZoneMargin, frame.size.width * 0.5, frame.size.height + 2 * kZoneMargin);
    // For a control at (100, 500) sized 120 by 36, the left zone spans x 100 to 160 and the right
    // one 160 to 220, both y 440 to 596. A point at x 160 belongs to the right.
    CGRect right = CGRectMake(frame.origin.x + frame.size.width * 0.5, left.origin.y, left.size.width, left.size.height);
    if (std::optional<CGPoint> location = lastTouchLocation(ended)) {
        if (CGRectContainsPoint(left, *location))
            recordTap(ended->element(), BVTapTypeCenterLeft);
        else if (CGRectContainsPoint(right, *location))
            recordTap(ended->element(), BVTapTypeCenterRight);
    }
    // A finger lifted outside both zones records nothing, but the event is still taken.
    return true;
}

void UIPageControlTranslator::describe(objc::ClassBuilder<UIPageControlTranslator>&)
{
}
