/*
 * Collects one touch sequence as a growing list of snapshots, together with a running count of the
 * touches in them. Each update adds a snapshot and then checks whether the sequence is over, which
 * moves the subtype from began to ended. Passing the touch limit stops the collecting but not the
 * end check, so an overlong sequence still finishes normally.
 */
#include "BVTouchesEvent.h"

#include "BVTouchesEventInfo.h"
#include "ClassBuilder.h"
#include "NSLog.h"
#include "UIEvent.h"

OBJC_IMPLEMENT_CLASS(BVTouchesEvent)

BVTouchesEvent::BVTouchesEvent()
    : BVEvent(BVEventTypeTouches, BVEventSubtypeTouchesBegan)
    , m_touchesEventInfos(NSMutableArray::array())
{
}

BVTouchesEvent::BVTouchesEvent(UIEvent* event, UIView* view)
    : BVEvent(view, BVEventTypeTouches, BVEventSubtypeTouchesBegan)
    , m_touchesEventInfos(NSMutableArray::array())
{
    addSnapshot(event);
}

void BVTouchesEvent::addSnapshot(UIEvent* event)
{
    // Once set, the mark holds for later events too: a smaller snapshot that would still fit is
    // not added after a gap.
    if (m_tooLong)
        return;
    Ref<BVTouchesEventInfo> snapshot = BVTouchesEventInfo::touchesEventWithEvent(event);
    NSUInteger touches = snapshot->touchCount();
    // Reaching the limit exactly is allowed. With one touch left below it, a snapshot of one touch
    // is kept and a snapshot of two is dropped whole.
    if (m_touchCount + touches > BVTouchesEventInfo::kMaxTouches) {
        m_tooLong = true;
        NSLog("Brevant: a touch sequence passed %lu touches; it is not recorded for replay.", BVTouchesEventInfo::kMaxTouches);
        return;
    }
    m_touchCount += touches;
    m_touchesEventInfos->addObject(std::move(snapshot));
}

bool BVTouchesEvent::allTouchesEnded(UIEvent* event)
{
    for (const Ref<UITouch>& touch : event->touchList()) {
        // One touch still down keeps the sequence open: with two fingers, one ended and one moved,
        // the answer is false.
        if (touch->phase() != UITouchPhaseEnded && touch->phase() != UITouchPhaseCancelled)
            return false;
    }
    return true;
}

bool BVTouchesEvent::endIfAllTouchesEnded(UIEvent* event)
{
    if (!allTouchesEnded(event))
        return false;
    setSubtype(BVEventSubtypeTouchesEnded);
    return true;
}

bool BVTouchesEvent::updateWithEvent(UIEvent* event)
{
    // The snapshot comes first so that the ending event is part of the list too.
    addSnapshot(event);
    return endIfAllTouchesEnded(event);
}

void BVTouchesEvent::setTouchesEventInfos(NSArray* infos)
{
    // A new array is made, so later snapshots do not grow the caller's list; null gives an empty
    // one. The count and the mark are then worked out again from the new content, and a list over
    // the limit is kept but marked.
    m_touchesEventInfos = make<NSMutableArray>(infos ? infos->objects() : std::vector<Ref<NSObject>> {});
    m_touchCount = BVTouchesEventInfo::totalTouchCount(m_touchesEventInfos.get());
    m_tooLong = m_touchCount > BVTouchesEventInfo::kMaxTouches;
}

std::string BVTouchesEvent::description() const
{
    std::string text = "<BVTouchesEvent [";
    bool first = true;
    for (const Ref<NSObject>& info : *m_touchesEventInfos) {
        if (!first)
            text += ", ";
        first = false;
        text += info ? info->description() : "(null)";
    }
    return text + "]>";
}

void BVTouchesEvent::describe(objc::ClassBuilder<BVTouchesEvent>& b)
{
    b.property<&BVTouchesEvent::touchesEventInfos, &BVTouchesEvent::setTouchesEventInfos>("touchesEventInfos");
}
