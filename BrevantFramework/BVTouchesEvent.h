#pragma once

#include "BVEvent.h"
#include "NSArray.h"

class UIEvent;

// One touch sequence: a snapshot of each of its UIEvents, in arrival order.
class BVTouchesEvent : public BVEvent {
    OBJC_CLASS(BVTouchesEvent, BVEvent)
public:
    BVTouchesEvent();
    // Subtype began, holding the first snapshot.
    BVTouchesEvent(UIEvent* event, UIView* view);

    // Appends a snapshot; answers YES, and the subtype becomes ended, when
    // every touch of the event has ended or been cancelled (also when it has
    // none). A sequence that would pass BVTouchesEventInfo::kMaxTouches takes
    // no more snapshots and is too long to replay; the log says so once.
    bool updateWithEvent(UIEvent* event);
    bool isTooLongToReplay() const { return m_tooLong; }
    // Marks the sequence ended when every touch of the event has ended or
    // been cancelled, without a snapshot; answers whether it did.
    bool endIfAllTouchesEnded(UIEvent* event);
    static bool allTouchesEnded(UIEvent* event);

    NSArray* touchesEventInfos() const { return m_touchesEventInfos.get(); }
    void setTouchesEventInfos(NSArray* infos);

    // "<BVTouchesEvent [" the snapshots joined by ", " "]>".
    std::string description() const override;

    static void describe(objc::ClassBuilder<BVTouchesEvent>& builder);

private:
    void addSnapshot(UIEvent* event);

    Ref<NSMutableArray> m_touchesEventInfos;
    NSUInteger m_touchCount { 0 };
    bool m_tooLong { false };
};
