#pragma once

#include "BVEvent.h"
#include "NSIndexPath.h"

// A table row selection or a table's scroll start or stop, with the index path the hook found.
class BVTableEvent : public BVEvent {
    OBJC_CLASS(BVTableEvent, BVEvent)
public:
    BVTableEvent() = default;
    BVTableEvent(UIView* view, int32_t subtype)
        : BVEvent(view, BVEventTypeTable, subtype)
    {
    }

    NSIndexPath* indexPath() const { return m_indexPath.get(); }
    void setIndexPath(NSIndexPath* indexPath) { m_indexPath = Ref<NSIndexPath>(indexPath); }

    static void describe(objc::ClassBuilder<BVTableEvent>& builder);

private:
    Ref<NSIndexPath> m_indexPath;
};
