/*
 * Takes the end of a touch on a navigation bar before dispatch, and records a tap if the bar's
 * query reports its back item as pressed.
 */
#include "UINavigationBarTranslator.h"

#include "BVGestureTypes.h"
#include "BVNavigationBar.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UINavigationBar.h"

OBJC_IMPLEMENT_CLASS(UINavigationBarTranslator)

bool UINavigationBarTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended || !ended->view() || !ended->view()->isKindOf<UINavigationBar>())
        return false;
    // Asked before UIKit dispatches the lifting finger, while the back
    // button still shows as pressed.
    BVElement* element = ended->element();
    auto* bar = element ? objc_cast<BVNavigationBar>(element->query()) : nullptr;
    if (bar && bar->backItemPressed())
        recordTap(element, BVTapTypeCenterLeft);
    // Taken even when no tap was recorded, so a touch elsewhere on the bar ends here too.
    return true;
}

void UINavigationBarTranslator::describe(objc::ClassBuilder<UINavigationBarTranslator>&)
{
}
