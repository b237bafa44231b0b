/*
 * Builds a text event from a field and its text, taking over the string passed in, and publishes
 * both as properties without setters.
 */
#include "BVTextEvent.h"

#include "ClassBuilder.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(BVTextEvent)

BVTextEvent::BVTextEvent(UIView* target, std::string text)
    : BVEvent(target, BVEventTypeText, BVEventSubtypeNone)
    , m_text(NSString::create(std::move(text)))
{
}

void BVTextEvent::describe(objc::ClassBuilder<BVTextEvent>& b)
{
    b.property<&BVTextEvent::text>("text");
    b.property<&BVTextEvent::target>("target");
}
