/*
 * Publishes a table event's index path as a readable and writable property.
 */
#include "BVTableEvent.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVTableEvent)

void BVTableEvent::describe(objc::ClassBuilder<BVTableEvent>& b)
{
    b.property<&BVTableEvent::indexPath, &BVTableEvent::setIndexPath>("indexPath");
}
