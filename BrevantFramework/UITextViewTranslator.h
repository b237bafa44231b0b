#pragma once

#include "BVTextSubscription.h"
#include "BVTranslator.h"
#include "UITextViewDummyDelegate.h"

class BVJSONQuery;
class UITextView;

// Records taps into text views and every change of their text, reported by
// the text-view delegate hook; a change that follows an event elsewhere in
// the app is dropped.
class UITextViewTranslator : public BVTranslator {
    OBJC_CLASS(UITextViewTranslator, BVTranslator)
public:
    UITextViewTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;
    void postTranslation(BVEvent* event, NSUInteger eventOrder) override;

    void subscribeTextView(UITextView* textView, BVJSONQuery* query);
    void unsubscribeTextView();

    bool shouldIgnoreNextTextChange() const { return m_subscription.shouldIgnoreNextTextChange(); }
    UITextView* subscribedTextView() const { return m_subscription.control(); }
    BVJSONQuery* subscribedTextViewQuery() const { return m_subscription.kept(); }
    UITextViewDummyDelegate* dummyDelegate() const { return m_subscription.dummyDelegate(); }

    static void describe(objc::ClassBuilder<UITextViewTranslator>& builder);

private:
    bool translateTextViewEvent(BVEvent* event, UITextView* textView);

    BVTextSubscription<UITextView, BVJSONQuery, UITextViewDummyDelegate> m_subscription;
};
