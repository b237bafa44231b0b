/*
 * Holds each ended touch sequence from the offer before dispatch until the offer after it, and
 * records it then. translateEvent handles both offers and matches them by object identity, so both
 * must carry the same event object. postTranslation and recordingSwitched take out entries that
 * are no longer to be recorded here.
 */
#include "UIViewTranslator.h"

#include "BVTouchesEvent.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIViewTranslator)

namespace {

bool holds(NSMutableArray* events, const NSObject* event)
{
    return events->indexOfObjectIdenticalTo(event) != NSArray::NSNotFound;
}

void drop(NSMutableArray* events, const NSObject* event)
{
    NSUInteger index = events->indexOfObjectIdenticalTo(event);
    if (index != NSArray::NSNotFound)
        events->removeObjectAtIndex(index);
}

}

UIViewTranslator::UIViewTranslator()
    : m_events(NSMutableArray::array())
{
}

bool UIViewTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    BVTouchesEvent* ended = endedOffer(event);
    if (!ended || !ended->view())
        return false;
    if (eventOrder == BVEventOrderBeforeDispatch) {
        if (!holds(m_events.get(), ended))
            m_events->addObject(Ref<NSObject>(ended));
        return true;
    }
    if (eventOrder != BVEventOrderAfterDispatch || !holds(m_events.get(), ended))
        return false;
    // Takes a reference before the drop, because the list may hold the last one and recordTouches
    // still needs the event.
    Ref<BVTouchesEvent> waiting(ended);
    drop(m_events.get(), ended);
    recordTouches(waiting.get());
    return true;
}

void UIViewTranslator::postTranslation(BVEvent* event, NSUInteger)
{
    // Another translator took the sequence after dispatch.
    drop(m_events.get(), event);
}

void UIViewTranslator::recordingSwitched(bool)
{
    // Runs for on and off alike, so no sequence waits across a switch.
    m_events->removeAllObjects();
}

void UIViewTranslator::describe(objc::ClassBuilder<UIViewTranslator>&)
{
}
