#include "UITextViewTranslator.h"

#include "BVGestureTypes.h"
#include "BVJSONQuery.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UITextView.h"

OBJC_IMPLEMENT_CLASS(UITextViewTranslator)

UITextViewTranslator::UITextViewTranslator()
    : m_dummyDelegate(make<UITextViewDummyDelegate>())
{
}

bool UITextViewTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    if (auto* textView = objc_cast<UITextView>(event->view()))
        return translateTextViewEvent(event, textView);
    if (!m_subscribedTextView)
        return false;
    if (isViewOfClassNamed(event->view(), "UIKeyboardLayoutStar"))
        return true;
    m_shouldIgnoreNextTextChange = true;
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
        subscribeTextView(textView, jsonQueryOfElement(event->element()).get());
        return true;
    }
    if (event->type() == BVEventTypeResponder && event->subtype() == BVEventSubtypeResignFirstResponder) {
        if (textView == m_subscribedTextView.get())
            unsubscribeTextView();
        return true;
    }
    if (event->type() != BVEventTypeValueChanged)
        return false;
    if (m_shouldIgnoreNextTextChange) {
        m_shouldIgnoreNextTextChange = false;
        return true;
    }
    recordText(event->element(), textView->text());
    return true;
}

void UITextViewTranslator::postTranslation(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch || !m_subscribedTextView)
        return;
    if (!objc_cast<UITextView>(event->view()) && !isViewOfClassNamed(event->view(), "UIKeyboardLayoutStar"))
        m_shouldIgnoreNextTextChange = true;
}

void UITextViewTranslator::subscribeTextView(UITextView* textView, BVJSONQuery* query)
{
    if (!textView || textView == m_subscribedTextView.get())
        return;
    unsubscribeTextView();
    // The hook lives in the delegate's class: a view without one gets ours.
    if (!textView->delegate())
        textView->setDelegate(m_dummyDelegate.get());
    m_subscribedTextView = Ref<UITextView>(textView);
    m_subscribedTextViewQuery = Ref<BVJSONQuery>(query);
    m_shouldIgnoreNextTextChange = false;
}

void UITextViewTranslator::unsubscribeTextView()
{
    if (m_subscribedTextView && objc_cast<UITextViewDummyDelegate>(m_subscribedTextView->delegate()))
        m_subscribedTextView->setDelegate(nullptr);
    m_subscribedTextView = nullptr;
    m_subscribedTextViewQuery = nullptr;
}

void UITextViewTranslator::describe(objc::ClassBuilder<UITextViewTranslator>&)
{
}
