/*
 * Gives the recording translators their shared steps: sorting an offered event into began or
 * ended, finding where its touches were, and building a command for its element. The record
 * methods share one path: the element's query is put into JSON form, a descriptor is made around
 * it, and the delegate receives both. The path stops with false when the element or its query is
 * missing. The base class itself takes no event.
 */
#include "BVTranslator.h"

#include "BVDescriptorAutomationHandler.h"
#include "BVElement.h"
#include "BVEvent.h"
#include "BVJSONQuery.h"
#include "BVQuery+JSON.h"
#include "BVSetRangeValueDescriptor.h"
#include "BVSetTextDescriptor.h"
#include "BVTapDescriptor.h"
#include "BVTouchesDescriptor.h"
#include "BVTouch.h"
#include "BVTouchesEvent.h"
#include "BVTouchesEventInfo.h"
#include "ClassBuilder.h"
#include "NSSet.h"
#include "ProtocolSend.h"
#include "Runtime.h"
#include "UIView.h"
#include "UIWindow.h"

OBJC_IMPLEMENT_CLASS(BVTranslator)

void BVTranslator::descriptorGenerated(NSObject* descriptor, BVElement* element)
{
    // The delegate is held weakly and called through the runtime, with this translator passed
    // along as the sender.
    objc::send<&BVTranslatorDelegate::translatorDidGenerateDescriptor>(m_delegate, this, descriptor, element);
}

bool BVTranslator::translateEvent(BVEvent*, NSUInteger)
{
    // The base answer is NO, so a subclass that does not override this leaves the event to the
    // translators after it.
    return false;
}

void BVTranslator::postTranslation(BVEvent*, NSUInteger)
{
}

UIView* BVTranslator::eventView(const BVEvent* event)
{
    return event->view();
}

BVTouchesEvent* BVTranslator::beganOffer(BVEvent* event)
{
    auto* touches = objc_cast<BVTouchesEvent>(event);
    // A sequence has one subtype at a time, so at most one of beganOffer and endedOffer answers. A
    // sequence first seen on its ending event is already ended at its first offer and gives null
    // here.
    return touches && touches->type() == BVEventTypeTouches && touches->subtype() == BVEventSubtypeTouchesBegan ? touches : nullptr;
}

BVTouchesEvent* BVTranslator::endedOffer(BVEvent* event)
{
    auto* touches = objc_cast<BVTouchesEvent>(event);
    return touches && touches->type() == BVEventTypeTouches && touches->subtype() == BVEventSubtypeTouchesEnded ? touches : nullptr;
}

bool BVTranslator::isViewOfClassNamed(const NSObject* view, std::string_view className)
{
    // Looked up by name on each call, so a class the running system does not have ends in false
    // instead of a failure to link.
    Class* cls = NSClassFromString(className);
    return view && cls && view->isKindOfClass(cls);
}

Ref<BVJSONQuery> BVTranslator::jsonQueryOfElement(const BVElement* element)
{
    if (!element || !element->query())
        return nullptr;
    return JSON::jsonQuery(element->query());
}

namespace {

std::optional<CGPoint> touchLocationIn(NSObject* snapshot)
{
    auto* info = objc_cast<BVTouchesEventInfo>(snapshot);
    if (!info || !info->touchSet())
        return std::nullopt;
    // A set has no order, so with several fingers down this can be the location of whichever touch
    // it hands out.
    auto* touch = objc_cast<BVTouch>(info->touchSet()->anyObject());
    if (!touch)
        return std::nullopt;
    return touch->locationInWindow();
}

}

std::optional<CGPoint> BVTranslator::firstTouchLocation(const BVTouchesEvent* event)
{
    NSArray* infos = event ? event->touchesEventInfos() : nullptr;
    if (!infos || infos->count() == 0)
        return std::nullopt;
    return touchLocationIn(infos->objectAtIndex(0));
}

std::optional<CGPoint> BVTranslator::lastTouchLocation(const BVTouchesEvent* event)
{
    NSArray* infos = event ? event->touchesEventInfos() : nullptr;
    if (!infos || infos->count() == 0)
        return std::nullopt;
    // The check for an empty list has to come first: the count is unsigned, and subtracting one
    // from zero would wrap round to a huge index.
    return touchLocationIn(infos->objectAtIndex(infos->count() - 1));
}

bool BVTranslator::touchEndedInside(const BVTouchesEvent* event)
{
    UIView* view = event ? event->view() : nullptr;
    std::optional<CGPoint> location = lastTouchLocation(event);
    if (!view || !location)
        return false;
    // The touch is in window points, so the bounds are converted to the window first. A view of
    // 100 by 40 points at (20, 200) covers x from 20 up to 120 and y from 200 up to 240: (60, 210)
    // is inside, while (60, 250) and the far edge x = 120 are outside.
    return CGRectContainsPoint(view->convertRectToView(view->bounds(), view->window()), *location);
}

bool BVTranslator::recordDescriptor(BVDescriptorAutomationHandler* descriptor, BVElement* element)
{
    if (!descriptor || !descriptor->query() || !element)
        return false;
    descriptorGenerated(descriptor, element);
    return true;
}

bool BVTranslator::recordTap(BVElement* element, long type)
{
    return recordWithQueryOf(element, [type](BVJSONQuery* query) {
        Ref<BVTapDescriptor> tap = BVTapDescriptor::tapDescriptorWithQuery(query);
        tap->setType(type);
        return tap;
    });
}

bool BVTranslator::recordText(BVElement* element, NSString* text)
{
    // The query is built before the text is read, so this reference keeps the text alive in
    // between.
    Ref<NSString> kept(text);
    return recordWithQueryOf(element, [&kept](BVJSONQuery* query) {
        Ref<BVSetTextDescriptor> setText = BVSetTextDescriptor::setTextDescriptorWithQuery(query);
        setText->setText(kept.get());
        return setText;
    });
}

bool BVTranslator::recordRangeValue(BVElement* element, double value)
{
    return recordWithQueryOf(element, [value](BVJSONQuery* query) {
        Ref<BVSetRangeValueDescriptor> setValue = BVSetRangeValueDescriptor::setRangeValueDescriptorWithQuery(query);
        setValue->setValue(value);
        return setValue;
    });
}

bool BVTranslator::recordTouches(BVTouchesEvent* sequence)
{
    // An overlong sequence lacks its later snapshots, and a replay of the rest would stop partway
    // through the gesture.
    if (!sequence || sequence->isTooLongToReplay())
        return false;
    Ref<BVTouchesEvent> kept(sequence);
    return recordWithQueryOf(sequence->element(), [&kept](BVJSONQuery* query) {
        Ref<BVTouchesDescriptor> touches = BVTouchesDescriptor::touchesDescriptorWithQuery(query);
        // The descriptor shares the sequence's list and does not copy it, so a snapshot added
        // later shows up in the command too.
        touches->setTouchEventInfos(kept->touchesEventInfos());
        return touches;
    });
}

bool BVTranslator::recordTapIfEndedInside(BVTouchesEvent* ended)
{
    if (touchEndedInside(ended))
        recordTap(ended->element(), BVTapTypeCenter);
    // The event is taken even if the touch ended outside or the element has no query, so the
    // translators after this one do not record it in another form.
    return true;
}

void BVTranslator::describe(objc::ClassBuilder<BVTranslator>& b)
{
    // The null pointer only carries the table's type, so that its entries can be unpacked and each
    // method registered under its selector; it is not dereferenced. A method added to the table is
    // registered without a change here.
    [&]<typename... Entries>(objc::ProtocolMethods<Entries...>*) {
        (b.method<Entries::member>(Entries::selector), ...);
    }(static_cast<Methods*>(nullptr));
    b.property<&BVTranslator::delegate, &BVTranslator::setDelegate>("delegate", { .weak = true });
}
