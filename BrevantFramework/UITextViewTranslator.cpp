/*
 * Records taps into text views and the text of the view after a change. Unlike the text-field
 * translator it adds no target: changes arrive as value-changed events through the same path as
 * touches. First-responder events open and close the subscription, which decides whether a change
 * is recorded or dropped.
 */
#include "UITextViewTranslator.h"

#include "BVGestureTypes.h"
#include "BVJSONQuery.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UITextView.h"

OBJC_IMPLEMENT_CLASS(UITextViewTranslator)

UITextViewTranslator::UITextViewTranslator()
    : m_subscription(decltype(m_subscription)::DummyTest::KindOf)
{
}

bool UITextViewTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    if (auto* textView = objc_cast<UITextView>(event->view()))
        return translateTextViewEvent(event, textView);
    if (!subscribedTextView())
        return false;
    // Key touches are the typing itself, so they are claimed before the line that would have the
    // next change ignored.
    if (bvIsKeyboardView(event->view()))
        return true;
    m_subscription.setShouldIgnoreNextTextChange(true);
    return false;
}

bool UITextViewTranslator::translateTextViewEvent(BVEvent* event, UITextView* textView)
{
    if (beganOffer(event))
        return true;
    if (endedOffer(event)) {
        recordTap(event->element(), BVTapTypeCenter);
        return true;
    }
    if (event->type() == BVEventTypeResponder && event->subtype() == BVEventSubtypeBecomeFirstResponder) {
        // The query is taken when the view becomes first responder and is kept by the
        // subscription.
        subscribeTextView(textView, jsonQueryOfElement(event->element()).get());
        return true;
    }
    if (event->type() == BVEventTypeResponder && event->subtype() == BVEventSubtypeResignFirstResponder) {
        // A resign event from a view other than the subscribed one is claimed but ends nothing.
        if (textView == subscribedTextView())
            unsubscribeTextView();
        return true;
    }
    if (event->type() != BVEventTypeValueChanged)
        return false;
    // A change the subscription rejects is still claimed below, only without being recorded.
    if (m_subscription.takeTextChange())
        recordText(event->element(), textView->text());
    return true;
}

void UITextViewTranslator::postTranslation(BVEvent* event, NSUInteger eventOrder)
{
    m_subscription.noteOffer(event, eventOrder, objc_cast<UITextView>(event->view()) != nullptr);
}

void UITextViewTranslator::subscribeTextView(UITextView* textView, BVJSONQuery* query)
{
    m_subscription.subscribe(textView, query);
}

void UITextViewTranslator::unsubscribeTextView()
{
    m_subscription.unsubscribe();
}

void UITextViewTranslator::describe(objc::ClassBuilder<UITextViewTranslator>&)
{
}
