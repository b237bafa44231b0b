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

bool isKeyboardView(UIView* view)
{
    return BVTranslator::isViewOfClassNamed(view, "UIKeyboardLayoutStar");
}

// A field editor stands for the field it edits.
UITextField* fieldOf(UIView* view)
{
    return static_cast<UITextField*>(BVHierarchy::bvSuperviewOfType(view, UITextField::staticClass()));
}

}

UITextFieldTranslator::UITextFieldTranslator()
    : m_dummyDelegate(make<UITextFieldDummyDelegate>())
{
}

bool UITextFieldTranslator::translateEvent(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch)
        return false;
    UIView* view = event->view();
    if (!isFieldView(view)) {
        if (!m_subscribedTextField)
            return false;
        // Key touches are the user typing; anything else may change the
        // field's text without the user typing it.
        if (isKeyboardView(view)) {
            m_shouldIgnoreNextTextChange = false;
            return true;
        }
        m_shouldIgnoreNextTextChange = true;
        return false;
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
        if (m_subscribedTextField && fieldOf(view) == m_subscribedTextField.get())
            unsubscribeTextField();
        return true;
    }
    // The text comes from the editing-changed action instead.
    return event->type() == BVEventTypeText;
}

void UITextFieldTranslator::postTranslation(BVEvent* event, NSUInteger eventOrder)
{
    if (eventOrder == BVEventOrderAfterDispatch || !m_subscribedTextField)
        return;
    if (!isFieldView(event->view()) && !isKeyboardView(event->view()))
        m_shouldIgnoreNextTextChange = true;
}

void UITextFieldTranslator::subscribeTextField(UITextField* textField, BVEvent* event)
{
    if (!textField || textField == m_subscribedTextField.get())
        return;
    unsubscribeTextField();
    // The hooks live in the delegate's class: a field without one gets ours.
    if (!textField->delegate())
        textField->setDelegate(m_dummyDelegate.get());
    textField->addTarget(this, kEditingChanged, UIControlEventEditingChanged);
    m_subscribedTextField = Ref<UITextField>(textField);
    m_event = Ref<BVEvent>(event);
    m_shouldIgnoreNextTextChange = false;
}

void UITextFieldTranslator::unsubscribeTextField()
{
    if (!m_subscribedTextField)
        return;
    if (objc_cast<UITextFieldDummyDelegate>(m_subscribedTextField->delegate()))
        m_subscribedTextField->setDelegate(nullptr);
    m_subscribedTextField->removeTarget(this, kEditingChanged, UIControlEventEditingChanged);
    m_subscribedTextField = nullptr;
    m_event = nullptr;
}

void UITextFieldTranslator::bvTextFieldValueChanged(NSObject* sender)
{
    auto* field = objc_cast<UITextField>(sender);
    if (!m_shouldIgnoreNextTextChange && field && m_event) {
        recordText(m_event->element(), field->text());
    }
    m_shouldIgnoreNextTextChange = false;
}

void UITextFieldTranslator::describe(objc::ClassBuilder<UITextFieldTranslator>& b)
{
    b.method<&UITextFieldTranslator::bvTextFieldValueChanged>("bvTextFieldValueChanged:");
}
