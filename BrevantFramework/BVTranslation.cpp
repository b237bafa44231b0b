/*
 * Turns the stream of touches events into one sequence object and offers it, like the events
 * reported by hooks, to the registered translators. A sequence is offered when it begins, when its
 * last touch ends, and once more after that last event was dispatched; updates in between only add
 * to it. A translator that makes a command reports back through the delegate method, which posts
 * it as a notification. The recording flag gates the offers, while the announcement of touches
 * events goes out regardless of it.
 */
#include "BVTranslation.h"

#include "BVAnnotation.h"
#include "BVAutomationHandler.h"
#include "BVElement.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSLog.h"
#include "NSNotification.h"
#include "NSNotificationCenter.h"
#include "NSRunLoop.h"
#include "NSThread.h"
#include "ProtocolSend.h"
#include "UIEvent.h"

OBJC_IMPLEMENT_CLASS(BVTranslation)

void BVTranslation::generateDescriptors(bool generate)
{
    if (NSThread::isMainThread()) {
        switchOnMainThread(generate);
        return;
    }
    // The block holds its own reference, so the service lives until the switch has been carried
    // out.
    Ref<BVTranslation> self(this);
    dispatch_main_thread([self, generate] { self->switchOnMainThread(generate); });
}

void BVTranslation::switchOnMainThread(bool generate)
{
    // Asking for the current state again does nothing, so a second "on" neither drops the running
    // sequence nor tells the translators.
    if (generate == isTranslating())
        return;
    // Stored before the translators are told, so one that asks isTranslating() from
    // recordingSwitched gets the new state. Relaxed order is enough because the flag is all that
    // other threads read; the sequence is touched on the main thread only.
    m_isTranslating.store(generate, std::memory_order_relaxed);
    if (generate) {
        NSLog("Brevant: Recording enabled...");
        // Switching off in mid-touch leaves a sequence that gets no more events. Without this
        // reset the first touch of the new recording would be added to it instead of starting its
        // own.
        m_activeTouchesEvent = nullptr;
    } else {
        NSLog("Brevant: Recording disabled...");
    }
    forEachTranslator([&](BVTranslator* translator) { translator->recordingSwitched(generate); });
}

void BVTranslation::addTranslators(NSArray* translators, long priority)
{
    // A null array must not become a group, since forEachTranslator goes through each group
    // without a null check.
    if (!translators)
        return;
    // Set once: a translator belongs to one service for its whole life.
    for (const Ref<NSObject>& object : *translators) {
        if (auto* translator = objc_cast<BVTranslator>(object.get()))
            translator->setDelegate(this);
    }
    // The array is stored as given, other objects included; forEachTranslator passes over them at
    // each offer.
    m_translatorGroups.addGroup(Ref<NSArray>(translators), priority);
}

NSArray* BVTranslation::translatorsAtPriority(long priority) const
{
    const Ref<NSArray>* group = m_translatorGroups.groupAtPriority(priority);
    return group ? group->get() : nullptr;
}

void BVTranslation::postTouchesEventDetected(UIEvent* event)
{
    // The application reuses one touches event, so its announcement is made
    // once and posted again while event and service stay the same. It is kept
    // outside the service, which it refers to, so that neither keeps the
    // other alive. Main thread only.
    static Ref<NSNotification> s_lastAnnouncement;
    // Comparing the bare pointer works because the kept announcement holds the event in its user
    // info, so another event cannot take the same address meanwhile.
    static const UIEvent* s_lastAnnouncedEvent = nullptr;
    if (!s_lastAnnouncement || s_lastAnnouncement->object() != this || s_lastAnnouncedEvent != event) {
        auto userInfo = NSDictionary::dictionaryWithObjectsAndKeys(
            { { NSString::create(BVAnnotation::touchesEventDetectedEventKey), Ref<NSObject>(event) } });
        s_lastAnnouncement = NSNotification::notificationWithName(BVAnnotation::touchesEventDetectedNotification, this, userInfo.get());
        s_lastAnnouncedEvent = event;
    }
    NSNotificationCenter::defaultCenter()->postNotification(s_lastAnnouncement);
}

void BVTranslation::reportApplicationEvent(UIEvent* event, NSUInteger eventOrder)
{
    if (!event || event->type() != UIEventTypeTouches)
        return;
    if (eventOrder == BVEventOrderBeforeDispatch)
        postTouchesEventDetected(event);
    // Read after the announcement, so an observer that switches recording there already affects
    // this event.
    if (isTranslating())
        handleTouchesEvent(event, eventOrder);
}

void BVTranslation::handleTouchesEvent(UIEvent* event, NSUInteger eventOrder)
{
    if (!event || event->type() != UIEventTypeTouches)
        return;
    if (eventOrder == BVEventOrderBeforeDispatch) {
        // The local reference keeps the sequence alive if a translator switches recording during
        // the offer and so clears the member. For down, move, move, up the list gets four
        // snapshots, but the two moves are not offered.
        if (Ref<BVTouchesEvent> active = m_activeTouchesEvent) {
            if (active->updateWithEvent(event))
                translateEvent(active.get(), BVEventOrderBeforeDispatch);
            return;
        }
        const auto& touches = event->touchList();
        // The first touch decides the view of the whole sequence; an event without touches gives a
        // null view.
        UIView* view = touches.empty() ? nullptr : touches.front()->view();
        auto sequence = make<BVTouchesEvent>(event, view);
        // A sequence first seen on its ending event is closed by the pass
        // after dispatch like any other, so the next sequence starts afresh.
        sequence->endIfAllTouchesEnded(event);
        m_activeTouchesEvent = sequence;
        translateEvent(sequence.get(), BVEventOrderBeforeDispatch);
        return;
    }
    if (eventOrder != BVEventOrderAfterDispatch)
        return;
    BVTouchesEvent* active = m_activeTouchesEvent.get();
    // The passes after dispatch of a sequence still under way stop here. Only an ended one goes on
    // to the pause and its last offer.
    if (!active || active->type() != BVEventTypeTouches || active->subtype() != BVEventSubtypeTouchesEnded)
        return;
    // Other main-thread work runs inside this call, further touches events included, so the member
    // has to be read again afterwards.
    NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, kAfterDispatchPause);
    // A pass nested in the pause may already have offered and dropped it.
    Ref<BVTouchesEvent> finished = std::move(m_activeTouchesEvent);
    // The member was emptied before this offer, so a touch arriving during it starts a new
    // sequence. A null sequence is ignored by translateEvent.
    translateEvent(finished.get(), BVEventOrderAfterDispatch);
}

void BVTranslation::reportCustomEvent(BVEvent* event)
{
    if (isTranslating())
        translateEvent(event, BVEventOrderCustom);
}

void BVTranslation::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (!event || !isTranslating())
        return;
    // Translators run arbitrary code that may let go of the event, and later ones still need it.
    Ref<BVEvent> keep(event);
    bool handled = false;
    // The walk does not stop at the first YES. If the first of three answers NO and the second
    // YES, the third gets postTranslation, and the first is not told.
    forEachTranslator([&](BVTranslator* translator) {
        if (!handled)
            handled = objc::send<&BVTranslator::translateEvent>(translator, event, eventOrder);
        else
            objc::send<&BVTranslator::postTranslation>(translator, event, eventOrder);
    });
    if (!handled)
        NSLog("Brevant: No translators handled the event.");
}

void BVTranslation::translatorDidGenerateDescriptor(BVTranslator*, NSObject* descriptor, BVElement* element)
{
    if (!descriptor)
        return;
    NSLog("Event Translated: %@", BVAutomationHandler::commandNameOfClass(descriptor->isa()));
    std::vector<NSDictionary::Entry> entries { { NSString::create(BVDescriptorGeneratedDescriptorKey), Ref<NSObject>(descriptor) } };
    // Without an element the runner gets the command without its navigation hash.
    if (element)
        entries.emplace_back(NSString::create(BVDescriptorGeneratedElementKey), Ref<NSObject>(element));
    // The service itself is the sender, so an observer can tell its commands from those of another
    // service.
    NSNotificationCenter::defaultCenter()->postNotificationName(BVDescriptorGeneratedNotificationName, this,
        NSDictionary::dictionaryWithObjectsAndKeys(std::move(entries)).get());
}

void BVTranslation::addDescriptorMappings(std::shared_ptr<const DescriptorMappings> mappings, long priority)
{
    // descriptorClassForType looks into each group without a null check, so a null map is kept out
    // here.
    if (!mappings)
        return;
    m_descriptorMappingGroups.addGroup(std::move(mappings), priority);
}

Class* BVTranslation::descriptorClassForType(const NSString* type) const
{
    if (!type)
        return nullptr;
    return m_descriptorMappingGroups.firstMatch([&](const std::shared_ptr<const DescriptorMappings>& group) -> Class* {
        auto found = group->find(type->UTF8String());
        // A type the group lacks and a type mapped to a null class give the same answer, null.
        return found == group->end() ? nullptr : found->second;
    });
}

void BVTranslation::describe(objc::ClassBuilder<BVTranslation>& b)
{
    objc::adoptProtocol<BVTranslatorDelegate>(b);
    b.property<&BVTranslation::isTranslating>("isTranslating");
    b.method<&BVTranslation::generateDescriptors>("generateDescriptors:");
    b.method<&BVTranslation::reportApplicationEvent>("reportApplicationEvent:eventOrder:");
    b.method<&BVTranslation::reportCustomEvent>("reportCustomEvent:");
    b.method<&BVTranslation::translateEvent>("translateEvent:eventOrder:");
    b.method<&BVTranslation::handleTouchesEvent>("handleTouchesEvent:eventOrder:");
}
