/*
 * Follows one text field at a time and records its whole text on editing-changed actions, apart
 * from taps, which are recorded directly. Becoming first responder subscribes the field and
 * resigning unsubscribes it. In between, events outside the field set whether the next text change
 * is ignored, and the action asks the subscription before it records.
 */
#include "UITextFieldTranslator.h"

#include "BVGestureTypes.h"
#include "BVTouchesEvent.h"
#include "ClassBuilder.h"
#include "UITextField.h"
#include "UIView+BVHierarchy.h"

OBJC_IMPLEMENT_CLASS(UITextFieldTranslator)

namespace {

const SEL kEditingChanged = "bvTextFieldValueChanged:"_sel;

bool isFieldView(UIView* view)
{
    return view && (view->isKindOf<UITextField>() || BVTranslator::isViewOfClassNamed(view, "UIFieldEditor"));
}

// A field editor stands for the field it edits.
UITextField* fieldOf(UIView* view)
{
    return static_cast<UITextField*>(BVHierarchy::bvSuperviewOfType(view, UITextField::staticClass()));
}

}

UITextFieldTranslator::UITextFieldTranslator()
    : m_subscription(decltype(m_subscription)::DummyTest::KindOf)
{
}

bool UITextFieldTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    UIView* view = event->view();
    if (!isFieldView(view)) {
        if (!subscribedTextField())
            return false;
        // Key touches are the user typing; anything else may change the
        // field's text without the user typing it.
        bool typing = bvIsKeyboardView(view);
        // A press on a button elsewhere sets the mark and is not claimed. A key touch clears it
        // and is claimed, so typing after such a press is recorded again.
        m_subscription.setShouldIgnoreNextTextChange(!typing);
        return typing;
    }
    if (beganOffer(event))
        return true;
    if (endedOffer(event)) {
        recordTap(event->element(), BVTapTypeCenter);
        return true;
    }
    if (event->type() == BVEventTypeResponder && event->subtype() == BVEventSubtypeBecomeFirstResponder) {
        subscribeTextField(fieldOf(view), event);
        return true;
    }
    if (event->type() == BVEventTypeResponder && event->subtype() == BVEventSubtypeResignFirstResponder) {
        // Only the subscribed field may end the subscription. If field B has subscribed before
        // field A's resign event arrives, A's event must leave B's subscription alone.
        if (subscribedTextField() && fieldOf(view) == subscribedTextField())
            unsubscribeTextField();
        return true;
    }
    // The text comes from the editing-changed action instead.
    return event->type() == BVEventTypeText;
}

void UITextFieldTranslator::postTranslation(BVEvent* event, NSUInteger eventOrder)
{
    m_subscription.noteOffer(event, eventOrder, isFieldView(event->view()));
}

void UITextFieldTranslator::subscribeTextField(UITextField* textField, BVEvent* event)
{
    // Fetched before subscribing, since afterwards the accessor names the new field and the old
    // one's target could no longer be removed. The strong reference holds the old field until
    // then.
    Ref<UITextField> previous(subscribedTextField());
    // When the subscription declines, the targets stay as they are.
    if (!m_subscription.subscribe(textField, event))
        return;
    if (previous)
        previous->removeTarget(this, kEditingChanged, UIControlEventEditingChanged);
    textField->addTarget(this, kEditingChanged, UIControlEventEditingChanged);
}

void UITextFieldTranslator::unsubscribeTextField()
{
    if (Ref<UITextField> field = m_subscription.unsubscribe())
        field->removeTarget(this, kEditingChanged, UIControlEventEditingChanged);
}

void UITextFieldTranslator::bvTextFieldValueChanged(NSObject* sender)
{
    auto* field = objc_cast<UITextField>(sender);
    // The subscription is asked first, so it sees each change, even one with no field or event to
    // record.
    if (m_subscription.takeTextChange() && field && event())
        recordText(event()->element(), field->text());
}

void UITextFieldTranslator::describe(objc::ClassBuilder<UITextFieldTranslator>& b)
{
    b.method<&UITextFieldTranslator::bvTextFieldValueChanged>("bvTextFieldValueChanged:");
}
