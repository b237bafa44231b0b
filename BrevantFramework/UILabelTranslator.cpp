/*
 * Takes the end of a touch on a label before dispatch and records nothing; the start and the offer
 * after dispatch are declined.
 */
#include "UILabelTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UILabel.h"

OBJC_IMPLEMENT_CLASS(UILabelTranslator)

bool UILabelTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    return ended && ended->view() && ended->view()->isKindOf<UILabel>();
}

void UILabelTranslator::describe(objc::ClassBuilder<UILabelTranslator>&)
{
}
