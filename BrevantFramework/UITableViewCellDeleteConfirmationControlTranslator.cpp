/*
 * Claims the end of a touch on a cell's delete confirmation control, recognised by either of two
 * class names, and passes it to the shared tap recording.
 */
#include "UITableViewCellDeleteConfirmationControlTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITableViewCellDeleteConfirmationControlTranslator)

bool UITableViewCellDeleteConfirmationControlTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended || !(isViewOfClassNamed(ended->view(), "UITableViewCellDeleteConfirmationControl") || isViewOfClassNamed(ended->view(), "_UITableViewCellDeleteConfirmationControl")))
        return false;
    // The recording's own result is the answer, so this translator claims no more than that call
    // reports.
    return recordTapIfEndedInside(ended);
}

void UITableViewCellDeleteConfirmationControlTranslator::describe(objc::ClassBuilder<UITableViewCellDeleteConfirmationControlTranslator>&)
{
}
