/*
 * Extends a value-changed event with the row and component that were chosen, so a receiver can
 * read them from the event itself.
 */
#pragma once

#include "BVEvent.h"

// A picker row selected in a component.
class BVPickerValueChangedEvent : public BVEvent {
    OBJC_CLASS(BVPickerValueChangedEvent, BVEvent)
public:
    BVPickerValueChangedEvent() = default;
    BVPickerValueChangedEvent(UIView* view, long row, long component)
        : BVEvent(view, BVEventTypeValueChanged, BVEventSubtypeNone)
        , m_row(row)
        , m_component(component)
    {
    }

    long row() const { return m_row; }
    void setRow(long row) { m_row = row; }
    long component() const { return m_component; }
    void setComponent(long component) { m_component = component; }

    static void describe(objc::ClassBuilder<BVPickerValueChangedEvent>& builder);

private:
    // A default-made event reads row 0, component 0, the same as one built with (view, 0, 0).
    long m_row { 0 };
    long m_component { 0 };
};
