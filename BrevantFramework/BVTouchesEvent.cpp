#include "BVTouchesEvent.h"

#include "BVTouchesEventInfo.h"
#include "ClassBuilder.h"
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
    m_touchesEventInfos->addObject(BVTouchesEventInfo::touchesEventWithEvent(event));
}

bool BVTouchesEvent::allTouchesEnded(UIEvent* event)
{
    for (const Ref<UITouch>& touch : event->touchList()) {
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
    m_touchesEventInfos->addObject(BVTouchesEventInfo::touchesEventWithEvent(event));
    return endIfAllTouchesEnded(event);
}

void BVTouchesEvent::setTouchesEventInfos(NSArray* infos)
{
    m_touchesEventInfos = make<NSMutableArray>(infos ? infos->objects() : std::vector<Ref<NSObject>> {});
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
