/*
 * Exposes the event's index path to the runtime as the property "indexPath".
 */
#include "BVCollectionEvent.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVCollectionEvent)

void BVCollectionEvent::describe(objc::ClassBuilder<BVCollectionEvent>& b)
{
    b.property<&BVCollectionEvent::indexPath, &BVCollectionEvent::setIndexPath>("indexPath");
}
