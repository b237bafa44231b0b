#pragma once

#include "BVTranslatorDelegate.h"
#include "CGGeometry.h"
#include "NSObject.h"
#include "NSString.h"
#include "ProtocolRef.h"
#include "ProtocolTable.h"

#include <optional>
#include <string_view>

class BVDescriptorAutomationHandler;
class BVElement;
class BVEvent;
class BVJSONQuery;
class BVTouchesEvent;
class UIView;

// The order that travels with every offer to a translator.
enum BVEventOrder : NSUInteger {
    // A touches UIEvent before UIKit dispatches it.
    BVEventOrderBeforeDispatch = 0,
    // A finished touch sequence, after its last event was dispatched and the
    // main run loop ran for a moment.
    BVEventOrderAfterDispatch = 1,
    // An event reported by a hook.
    BVEventOrderCustom = 2,
};

// The base of the recording translators: each is offered every recording
// event and answers YES to take it; later ones are told it was taken.
// Offers and the delegate call go through the runtime, so they can be hooked.
class BVTranslator : public NSObject {
    OBJC_CLASS(BVTranslator, NSObject)
public:
    BVTranslator() = default;

    // Not retained; an object that does not adopt the protocol leaves it empty.
    NSObject* delegate() const { return m_delegate.retainedObject().get(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }

    // Hands a command object and its element to the delegate; callable at
    // any time after an offer, from target actions and delayed calls too.
    void descriptorGenerated(NSObject* descriptor, BVElement* element);

    virtual bool translateEvent(BVEvent* event, NSUInteger eventOrder);
    virtual void postTranslation(BVEvent* event, NSUInteger eventOrder);
    // Recording was switched on or off: a sequence kept between two offers
    // will not get its second one.
    virtual void recordingSwitched(bool) { }

    // The translator's messages, sent and registered from this one table.
    using Methods = objc::ProtocolMethods<
        objc::Required<&BVTranslator::descriptorGenerated, "descriptorGenerated:forElement:">,
        objc::Required<&BVTranslator::translateEvent, "translateEvent:eventOrder:">,
        objc::Optional<&BVTranslator::postTranslation, "postTranslation:eventOrder:">>;

    static void describe(objc::ClassBuilder<BVTranslator>& builder);

    // The steps every UIKit translator shares.
    // A touch sequence seen for the first time.
    static BVTouchesEvent* beganOffer(BVEvent* event);
    // A touch sequence whose every touch has ended or been cancelled.
    static BVTouchesEvent* endedOffer(BVEvent* event);
    // Kind of the class of that name; a name the platform lacks matches nothing.
    static bool isViewOfClassNamed(const NSObject* view, std::string_view className);
    // The JSON form of the element's unique query; null without one.
    static Ref<BVJSONQuery> jsonQueryOfElement(const BVElement* element);
    // Where a touch of the sequence's first or last snapshot was, in window points.
    static std::optional<CGPoint> firstTouchLocation(const BVTouchesEvent* event);
    static std::optional<CGPoint> lastTouchLocation(const BVTouchesEvent* event);
    // The sequence's last touch lies inside its view.
    static bool touchEndedInside(const BVTouchesEvent* event);

protected:
    // Hands the command on only with its element and a query: what a runner
    // cannot replay is not recorded. Answers whether it was handed on.
    bool recordDescriptor(BVDescriptorAutomationHandler* descriptor, BVElement* element);
    // Makes the command with the element's query and hands it on; nothing
    // without a query.
    template<typename Make>
    bool recordWithQueryOf(BVElement* element, Make&& makeDescriptor)
    {
        Ref<BVJSONQuery> query = jsonQueryOfElement(element);
        if (!query)
            return false;
        auto descriptor = makeDescriptor(query.get());
        return recordDescriptor(descriptor.get(), element);
    }

    // "ios.tap" of the given type on the element's query.
    bool recordTap(BVElement* element, long type);
    // "ios.text.setText" with the text, on the element's query.
    bool recordText(BVElement* element, NSString* text);
    // "ios.range.setValue" with the value, on the element's query.
    bool recordRangeValue(BVElement* element, double value);
    // "ios.touches" replaying the sequence, on its element's query; nothing
    // for a sequence too long to replay (its recording said so).
    bool recordTouches(BVTouchesEvent* sequence);
    // The rule of the accessory translators: a tap when the sequence ended
    // inside its view. The offer is theirs either way.
    bool recordTapIfEndedInside(BVTouchesEvent* ended);
    // The offers a translator that follows one control per touch takes: a
    // began touch on a `Control` subscribes it, its ended touch is taken too
    // (so the fallback does not replay it), nothing after dispatch.
    template<typename Control, typename Subscribe>
    static bool takeControlTouch(BVEvent* event, NSUInteger eventOrder, Subscribe&& subscribe)
    {
        auto* control = objc_cast<Control>(eventView(event));
        if (eventOrder == BVEventOrderAfterDispatch || !control)
            return false;
        if (beganOffer(event)) {
            subscribe(control);
            return true;
        }
        return endedOffer(event) != nullptr;
    }

private:
    static UIView* eventView(const BVEvent* event);

    objc::WeakProtocolRef<BVTranslatorDelegate> m_delegate;
};
