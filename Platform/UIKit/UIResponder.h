#pragma once

#include "NSArray.h"
#include "NSObject.h"

class UIEvent;

// The responder chain. `becomeFirstResponder`/`resignFirstResponder` and the
// touch methods are sent through the runtime (the C++ fronts call msgSend), so
// they can be exchanged; subclasses override the *Impl members.
class UIResponder : public NSObject {
    OBJC_CLASS(UIResponder, NSObject)
public:
    UIResponder() = default;

    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    // Virtual: a responder may answer for the one that holds its focus.
    virtual bool isFirstResponder() const;
    // The application's one first responder, or null.
    static UIResponder* currentFirstResponder();

    // Touch delivery; the defaults pass the touches on to the next responder.
    void touchesBegan(NSArray* touches, UIEvent* event);
    void touchesMoved(NSArray* touches, UIEvent* event);
    void touchesEnded(NSArray* touches, UIEvent* event);
    void touchesCancelled(NSArray* touches, UIEvent* event);

    virtual bool becomeFirstResponderImpl();
    virtual bool resignFirstResponderImpl();
    virtual void touchesBeganImpl(NSArray* touches, UIEvent* event);
    virtual void touchesMovedImpl(NSArray* touches, UIEvent* event);
    virtual void touchesEndedImpl(NSArray* touches, UIEvent* event);
    virtual void touchesCancelledImpl(NSArray* touches, UIEvent* event);

    static void describe(objc::ClassBuilder<UIResponder>& builder);
};
