#pragma once

#include "BVEvent.h"
#include "NSString.h"

// Typing into a text field: the text the field would hold with the typed
// characters at its end. The target is the field, which is also the view.
class BVTextEvent : public BVEvent {
    OBJC_CLASS(BVTextEvent, BVEvent)
public:
    BVTextEvent() = default;
    BVTextEvent(UIView* target, std::string text);

    NSString* text() const { return m_text.get(); }
    UIView* target() const { return view(); }

    static void describe(objc::ClassBuilder<BVTextEvent>& builder);

private:
    Ref<NSString> m_text;
};
