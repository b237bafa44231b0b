#pragma once

#include "NSCopying.h"

#include "BVTouch.h"
#include "NSSet.h"

#include <string>
#include <string_view>

class UIEvent;

// The touches of one recorded event: a set of BVTouch, one per touch the
// event held. Archive key "touch" (the set). The "touches" parameter of
// "ios.touches" is base64 text of a keyed archive whose object under
// "touches" is the array of infos, in event order.
class BVTouchesEventInfo : public NSObject, public NSCoding, public NSCopying {
    OBJC_CLASS(BVTouchesEventInfo, NSObject)
public:
    // The most touch snapshots one recording holds, over all its events (an
    // event without touches counts as one): the recorder stops a sequence
    // there, and archiving and reading refuse more. The unarchiver's budget
    // holds this many at the largest the class reads.
    static constexpr NSUInteger kMaxTouches = 10000;

    BVTouchesEventInfo();
    // A snapshot of every touch of the event's allTouches.
    explicit BVTouchesEventInfo(UIEvent* event);
    static Ref<BVTouchesEventInfo> touchesEventWithEvent(UIEvent* event) { return make<BVTouchesEventInfo>(event); }

    NSSet* touchSet() const { return m_touchSet.get(); }
    void setTouchSet(Ref<NSSet> touchSet) { m_touchSet = std::move(touchSet); }

    // A new info with a copy of the set; the touches themselves are shared.
    Ref<BVTouchesEventInfo> copy() const;
    Ref<NSObject> copyWithZone(NSZone*) const override;

    void encodeWithCoder(NSCoder* coder) const override;
    // Refuses a "touch" value that is not a set of BVTouch or holds more than
    // kMaxTouches; an absent one reads as the empty set.
    bool initWithCoder(NSCoder* coder) override;

    // What the info counts against kMaxTouches: its touches, at least one.
    NSUInteger touchCount() const;
    // What a list of infos counts.
    static NSUInteger totalTouchCount(const NSArray* events);
    // The wire form of a list of infos: standard base64 without line breaks.
    // Empty, with an error in the agent domain whose failure reason says why,
    // for more than kMaxTouches or what the archiver refuses.
    static std::string archivedTouchesText(const NSArray* events, Ref<NSError>* error = nullptr);
    // Reads the wire form. Nil, with an error in the agent domain whose
    // failure reason says why, for text that is not base64, bytes that are
    // not a keyed archive, classes other than the infos, touches, arrays,
    // sets, strings and numbers, values of the wrong kind, phases outside 0
    // to 4, or more than kMaxTouches.
    static Ref<NSArray> touchesFromArchivedText(std::string_view text, Ref<NSError>* error = nullptr);

    std::string description() const override;

    static void describe(objc::ClassBuilder<BVTouchesEventInfo>& builder);

private:
    Ref<NSSet> m_touchSet;
};
