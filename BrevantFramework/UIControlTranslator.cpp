/*
 * Returns false for every event and either order, so an offer is never taken here.
 */
#include "UIControlTranslator.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIControlTranslator)

bool UIControlTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    (void)event;
    (void)eventOrder;
    return false;
}

void UIControlTranslator::describe(objc::ClassBuilder<UIControlTranslator>&)
{
}
