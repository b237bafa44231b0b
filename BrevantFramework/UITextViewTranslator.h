#pragma once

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

    bool shouldIgnoreNextTextChange() const { return m_shouldIgnoreNextTextChange; }
    UITextView* subscribedTextView() const { return m_subscribedTextView.get(); }
    BVJSONQuery* subscribedTextViewQuery() const { return m_subscribedTextViewQuery.get(); }
    UITextViewDummyDelegate* dummyDelegate() const { return m_dummyDelegate.get(); }

    static void describe(objc::ClassBuilder<UITextViewTranslator>& builder);

private:
    bool translateTextViewEvent(BVEvent* event, UITextView* textView);

    bool m_shouldIgnoreNextTextChange { false };
    Ref<UITextView> m_subscribedTextView;
    Ref<UITextViewDummyDelegate> m_dummyDelegate;
    Ref<BVJSONQuery> m_subscribedTextViewQuery;
};
