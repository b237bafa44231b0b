#pragma once

#include "BVTranslator.h"
#include "UITextFieldDummyDelegate.h"

class UITextField;

// Records taps into text fields and, while a field is first responder,
// every change of its text as its whole text. A change that follows an
// event elsewhere in the app (a button that fills the field) is dropped.
class UITextFieldTranslator : public BVTranslator {
    OBJC_CLASS(UITextFieldTranslator, BVTranslator)
public:
    UITextFieldTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;
    void postTranslation(BVEvent* event, NSUInteger eventOrder) override;

    void subscribeTextField(UITextField* textField, BVEvent* event);
    void unsubscribeTextField();
    void bvTextFieldValueChanged(NSObject* sender);

    bool shouldIgnoreNextTextChange() const { return m_shouldIgnoreNextTextChange; }
    UITextField* subscribedTextField() const { return m_subscribedTextField.get(); }
    BVEvent* event() const { return m_event.get(); }
    UITextFieldDummyDelegate* dummyDelegate() const { return m_dummyDelegate.get(); }

    static void describe(objc::ClassBuilder<UITextFieldTranslator>& builder);

private:
    bool m_shouldIgnoreNextTextChange { false };
    Ref<UITextField> m_subscribedTextField;
    Ref<BVEvent> m_event;
    Ref<UITextFieldDummyDelegate> m_dummyDelegate;
};
