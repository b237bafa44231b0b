/*
 * Takes touch ends offered before dispatch whose view is an alert action, matched by class name,
 * and leaves the inside check and the recording to the base class.
 */
#include "UIAlertTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIAlertTranslator)

bool UIAlertTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended || !(isViewOfClassNamed(ended->view(), "_UIAlertControllerActionView")))
        return false;
    return recordTapIfEndedInside(ended);
}

void UIAlertTranslator::describe(objc::ClassBuilder<UIAlertTranslator>&)
{
}
