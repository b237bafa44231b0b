/*
 * Passes the end of a touch on a table's header or footer to the shared tap recording and answers
 * with its result.
 */
#include "UITableViewHeaderFooterViewTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITableViewHeaderFooterViewTranslator)

bool UITableViewHeaderFooterViewTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    BVTouchesEvent* ended = endedOffer(event);
    // A touch may land on the header or footer itself or on its content view, so both class names
    // are accepted.
    if (!ended || !(isViewOfClassNamed(ended->view(), "UITableViewHeaderFooterView") || isViewOfClassNamed(ended->view(), "_UITableViewHeaderFooterContentView")))
        return false;
    return recordTapIfEndedInside(ended);
}

void UITableViewHeaderFooterViewTranslator::describe(objc::ClassBuilder<UITableViewHeaderFooterViewTranslator>&)
{
}
