/*
 * Passes touches along a chain of responders and keeps the application's single first responder in
 * one weak slot. Each public call sends a selector, which describe binds to the matching Impl
 * member, so runtime replacements and C++ overrides both take effect. Focus moves in a fixed
 * order: the candidate agrees, the current holder resigns, then the slot is filled.
 */
#include "UIResponder.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIEvent.h"

OBJC_IMPLEMENT_CLASS(UIResponder)

namespace {

WeakPtr<UIResponder>& firstResponderSlot()
{
    // The slot is created on first use, so it does not depend on the initialisation order of other
    // statics.
    static WeakPtr<UIResponder> slot;
    return slot;
}

}

UIResponder* UIResponder::currentFirstResponder()
{
    // The slot's object stays alive while it is first responder: the owner of
    // the view tree keeps it; a dying responder clears the weak slot.
    return firstResponderSlot().lock().get();
}

bool UIResponder::becomeFirstResponder()
{
    return msgSend<bool>(this, "becomeFirstResponder"_sel);
}

bool UIResponder::resignFirstResponder()
{
    return msgSend<bool>(this, "resignFirstResponder"_sel);
}

bool UIResponder::isFirstResponder() const
{
    return firstResponderSlot().refersTo(this);
}

bool UIResponder::becomeFirstResponderImpl()
{
    if (isFirstResponder())
        return true;
    // Asked before the current holder resigns, so a refusal here leaves the focus where it was.
    if (!canBecomeFirstResponder())
        return false;
    // The strong reference keeps the old holder alive while its resign code runs. If it refuses,
    // the slot still names it and the newcomer gets false.
    Ref<UIResponder> current = firstResponderSlot().lock();
    if (current && !current->resignFirstResponder())
        return false;
    firstResponderSlot() = this;
    return true;
}

bool UIResponder::resignFirstResponderImpl()
{
    // Resigning without having the focus counts as success and leaves another responder's slot
    // untouched.
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    firstResponderSlot() = nullptr;
    return true;
}

void UIResponder::touchesBegan(NSArray* touches, UIEvent* event)
{
    msgSend(this, "touchesBegan:withEvent:"_sel, touches, event);
}

void UIResponder::touchesMoved(NSArray* touches, UIEvent* event)
{
    msgSend(this, "touchesMoved:withEvent:"_sel, touches, event);
}

void UIResponder::touchesEnded(NSArray* touches, UIEvent* event)
{
    msgSend(this, "touchesEnded:withEvent:"_sel, touches, event);
}

void UIResponder::touchesCancelled(NSArray* touches, UIEvent* event)
{
    msgSend(this, "touchesCancelled:withEvent:"_sel, touches, event);
}

void UIResponder::touchesBeganImpl(NSArray* touches, UIEvent* event)
{
    // The next responder is reached through its public front, so a method replaced there at
    // runtime is honoured. Where the chain ends, the touches are dropped.
    if (UIResponder* next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMovedImpl(NSArray* touches, UIEvent* event)
{
    if (UIResponder* next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEndedImpl(NSArray* touches, UIEvent* event)
{
    if (UIResponder* next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelledImpl(NSArray* touches, UIEvent* event)
{
    if (UIResponder* next = nextResponder())
        next->touchesCancelled(touches, event);
}

void UIResponder::describe(objc::ClassBuilder<UIResponder>& b)
{
    b.getter<&UIResponder::nextResponder>("nextResponder");
    b.getter<&UIResponder::canBecomeFirstResponder>("canBecomeFirstResponder");
    b.getter<&UIResponder::canResignFirstResponder>("canResignFirstResponder");
    b.getter<&UIResponder::isFirstResponder>("isFirstResponder");
    // The selectors lead to the Impl members; binding the fronts would make each send itself again
    // without end.
    b.method<&UIResponder::becomeFirstResponderImpl>("becomeFirstResponder");
    b.method<&UIResponder::resignFirstResponderImpl>("resignFirstResponder");
    b.method<&UIResponder::touchesBeganImpl>("touchesBegan:withEvent:");
    b.method<&UIResponder::touchesMovedImpl>("touchesMoved:withEvent:");
    b.method<&UIResponder::touchesEndedImpl>("touchesEnded:withEvent:");
    b.method<&UIResponder::touchesCancelledImpl>("touchesCancelled:withEvent:");
}
