/*
 * Snapshots the touches of recorded events and carries a list of them as text. Going out,
 * archivedTouchesText counts the touches, writes a keyed archive and encodes it as base64;
 * touchesFromArchivedText undoes these steps in reverse and counts again. In between, the coder
 * calls initWithCoder on the infos and their touches, where values are checked. The kMaxTouches
 * limit is applied on both ways.
 */
#include "BVTouchesEventInfo.h"

#include "ClassBuilder.h"
#include "NSData.h"
#include "NSError+BVError.h"
#include "NSKeyedArchiver.h"
#include "NSKeyedUnarchiver.h"
#include "UIEvent.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(BVTouchesEventInfo)

BVTouchesEventInfo::BVTouchesEventInfo()
    : m_touchSet(NSSet::set())
{
}

// A null event leaves the empty set made by the default constructor.
BVTouchesEventInfo::BVTouchesEventInfo(UIEvent* event)
    : BVTouchesEventInfo()
{
    if (!event)
        return;
    // The event's touches as allTouches lists them, without its array: one
    // snapshot for every touches event while recording.
    std::vector<Ref<NSObject>> snapshots;
    snapshots.reserve(event->touchList().size());
    for (const Ref<UITouch>& touch : event->touchList())
        snapshots.push_back(BVTouch::touchWithTouch(touch.get()));
    // BVTouch defines no equality of its own, so two snapshots with the same values remain two
    // members of the set.
    m_touchSet = NSSet::setWithObjects(snapshots);
}

Ref<BVTouchesEventInfo> BVTouchesEventInfo::copy() const
{
    auto info = make<BVTouchesEventInfo>();
    // setTouchSet may have stored null, and the copy then holds null as well.
    info->m_touchSet = m_touchSet ? m_touchSet->copy() : nullptr;
    return info;
}

Ref<NSObject> BVTouchesEventInfo::copyWithZone(NSZone*) const
{
    return copy();
}

void BVTouchesEventInfo::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeObject(m_touchSet.get(), "touch");
}

bool BVTouchesEventInfo::initWithCoder(NSCoder* coder)
{
    if (!coder->containsValueForKey("touch")) {
        m_touchSet = NSSet::set();
        return !coder->hasFailed();
    }
    // Members that are no touches are refused as they are met, before a set
    // is made of them.
    m_touchSet = coder->decodeCollectionOf<NSSet>({ BVTouch::staticClass() }, "touch");
    // A null result without a coder failure is refused too; an absent key is the one case that
    // reads as an empty set.
    if (coder->hasFailed() || !m_touchSet) {
        coder->failWithReason("BVTouchesEventInfo: \"touch\" is not a set");
        return false;
    }
    // Limits a single event: 10000 touches pass, 10001 do not.
    if (m_touchSet->count() > kMaxTouches) {
        coder->failWithReason(objc::format("BVTouchesEventInfo: more than %lu touches in one event", kMaxTouches));
        return false;
    }
    return true;
}

NSUInteger BVTouchesEventInfo::touchCount() const
{
    // The minimum of one makes events without touches use up the limit too; otherwise a list of
    // empty events could grow without end.
    return std::max<NSUInteger>(m_touchSet ? m_touchSet->count() : 0, 1);
}

NSUInteger BVTouchesEventInfo::totalTouchCount(const NSArray* events)
{
    NSUInteger count = 0;
    if (events) {
        for (auto& event : *events) {
            auto* info = objc_cast<BVTouchesEventInfo>(event.get());
            // Sets of 2, 0 and 3 touches count 2 + 1 + 3 = 6. An entry that is not an info counts
            // as one, and a null list as 0.
            count += info ? info->touchCount() : 1;
        }
    }
    return count;
}

std::string BVTouchesEventInfo::archivedTouchesText(const NSArray* events, Ref<NSError>* error)
{
    auto fail = [error](const std::string& reason) {
        if (error)
            *error = BVErrorWithFailure("Cannot archive touches: " + reason);
        return std::string();
    };
    // Counted before archiving, so an oversized list costs no encoding work.
    if (totalTouchCount(events) > kMaxTouches)
        return fail(objc::format("more than %lu touches.", kMaxTouches));
    auto data = NSMutableData::data();
    auto archiver = NSKeyedArchiver::initForWritingWithMutableData(data.get());
    archiver->encodeObject(const_cast<NSArray*>(events), "touches");
    // A keyed archive is complete only after this call, so the failure test and the base64 step
    // must follow it.
    archiver->finishEncoding();
    if (archiver->hasFailed()) {
        std::string reason = archiver->error()->localizedFailureReason();
        // Falls back to the description when the archiver's error has no failure reason.
        return fail((reason.empty() ? archiver->error()->localizedDescription() : reason) + ".");
    }
    return data->base64EncodedString();
}

Ref<NSArray> BVTouchesEventInfo::touchesFromArchivedText(std::string_view text, Ref<NSError>* error)
{
    auto fail = [error](const std::string& reason) -> Ref<NSArray> {
        if (error)
            *error = BVErrorWithFailure("Invalid touches archive: " + reason);
        return nullptr;
    };
    auto data = NSData::initWithBase64EncodedString(text);
    if (!data)
        return fail("the text is not base64.");
    // The classes allowed anywhere in the archive: the array of infos, their sets of touches, and
    // the strings and numbers inside. A class newly encoded by an info or a touch has to be added
    // here, or reading will refuse it.
    const std::vector<Class*> allowed = { staticClass(), BVTouch::staticClass(), NSArray::staticClass(), NSSet::staticClass(),
        NSString::staticClass(), NSNumber::staticClass() };
    Ref<NSError> archiveError;
    auto unarchiver = NSKeyedUnarchiver::initForReadingWithData(data.get(), allowed, &archiveError);
    if (!unarchiver)
        return fail(archiveError->localizedFailureReason() + ".");
    // Narrower than the list above: the outer array may hold infos alone.
    auto events = unarchiver->decodeCollectionOf<NSArray>({ staticClass() }, "touches");
    unarchiver->finishDecoding();
    // Tested before the null check below, so a refused value reports its own reason rather than a
    // missing key.
    if (unarchiver->hasFailed())
        return fail(unarchiver->error()->localizedFailureReason() + ".");
    if (!events)
        return fail("the archive has no \"touches\".");
    // The limit in initWithCoder covers one info at a time. Two infos of 6000 touches pass there,
    // yet make 12000 together and are refused here.
    if (totalTouchCount(events.get()) > kMaxTouches)
        return fail(objc::format("more than %lu touches.", kMaxTouches));
    return events;
}

std::string BVTouchesEventInfo::description() const
{
    return objc::format("<BVTouchesEventInfo touches:%@>", m_touchSet);
}

void BVTouchesEventInfo::describe(objc::ClassBuilder<BVTouchesEventInfo>& builder)
{
    builder.adopts<NSCoding>();
    builder.adopts<NSCopying>();
}
