#pragma once

#include "BVTextSubscription.h"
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

    bool shouldIgnoreNextTextChange() const { return m_subscription.shouldIgnoreNextTextChange(); }
    UITextField* subscribedTextField() const { return m_subscription.control(); }
    // The field's become-first-responder event.
    BVEvent* event() const { return m_subscription.kept(); }
    UITextFieldDummyDelegate* dummyDelegate() const { return m_subscription.dummyDelegate(); }

    static void describe(objc::ClassBuilder<UITextFieldTranslator>& builder);

private:
    BVTextSubscription<UITextField, BVEvent, UITextFieldDummyDelegate> m_subscription;
};
