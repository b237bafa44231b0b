#pragma once

#include "NSObject.h"
#include "NSString.h"

class BVElement;
class BVEvent;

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
// Offers and the delegate call go through the runtime.
class BVTranslator : public NSObject {
    OBJC_CLASS(BVTranslator, NSObject)
public:
    BVTranslator() = default;

    // Not retained.
    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate) { m_delegate = delegate; }

    // Hands a command object and its element to the delegate; callable at
    // any time after an offer, from target actions and delayed calls too.
    void descriptorGenerated(NSObject* descriptor, BVElement* element);

    virtual bool translateEvent(BVEvent* event, NSUInteger eventOrder);
    virtual void postTranslation(BVEvent* event, NSUInteger eventOrder);

    static void describe(objc::ClassBuilder<BVTranslator>& builder);

private:
    WeakPtr<NSObject> m_delegate;
};
