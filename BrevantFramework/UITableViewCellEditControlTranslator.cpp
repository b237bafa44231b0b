/*
 * Passes the end of a touch on a cell's edit control, recognised by its class name, to the shared
 * tap recording and answers with that call's result.
 */
#include "UITableViewCellEditControlTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITableViewCellEditControlTranslator)

bool UITableViewCellEditControlTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended || !(isViewOfClassNamed(ended->view(), "UITableViewCellEditControl")))
        return false;
    return recordTapIfEndedInside(ended);
}

void UITableViewCellEditControlTranslator::describe(objc::ClassBuilder<UITableViewCellEditControlTranslator>&)
{
}
