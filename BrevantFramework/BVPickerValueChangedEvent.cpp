/*
 * Registers the event class with the runtime and exposes its row and component as readable and
 * writable properties.
 */
#include "BVPickerValueChangedEvent.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVPickerValueChangedEvent)

void BVPickerValueChangedEvent::describe(objc::ClassBuilder<BVPickerValueChangedEvent>& b)
{
    b.property<&BVPickerValueChangedEvent::row, &BVPickerValueChangedEvent::setRow>("row");
    b.property<&BVPickerValueChangedEvent::component, &BVPickerValueChangedEvent::setComponent>("component");
}
