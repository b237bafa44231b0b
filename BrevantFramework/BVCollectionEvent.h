#pragma once

#include "BVEvent.h"
#include "NSIndexPath.h"

// A collection item selection or a collection's scroll start or stop, with the index path the hook found.
class BVCollectionEvent : public BVEvent {
    OBJC_CLASS(BVCollectionEvent, BVEvent)
public:
    BVCollectionEvent() = default;
    BVCollectionEvent(UIView* view, int32_t subtype)
        : BVEvent(view, BVEventTypeHtmlSelectionChanged, subtype)
    {
    }

    NSIndexPath* indexPath() const { return m_indexPath.get(); }
    void setIndexPath(NSIndexPath* indexPath) { m_indexPath = Ref<NSIndexPath>(indexPath); }

    static void describe(objc::ClassBuilder<BVCollectionEvent>& builder);

private:
    Ref<NSIndexPath> m_indexPath;
};
