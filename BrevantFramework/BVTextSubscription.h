#pragma once

#include "BVEvent.h"
#include "BVTranslator.h"
#include "UIView.h"

// The keyboard's key area: touches on it are the user typing.
inline bool bvIsKeyboardView(const UIView* view)
{
    return BVTranslator::isViewOfClassNamed(view, "UIKeyboardLayoutStar");
}

// The one text control a text translator follows while it is first
// responder, what the translator keeps of it, and the flag that drops the
// next change of its text: a change that follows an event elsewhere in the
// app was not typed.
template<typename Control, typename Kept, typename DummyDelegate>
class BVTextSubscription {
public:
    // How the translator knows its dummy on a control it leaves: by class,
    // or only its own instance.
    enum class DummyTest { KindOf, Identity };

    explicit BVTextSubscription(DummyTest test)
        : m_dummyDelegate(make<DummyDelegate>())
        , m_dummyTest(test)
    {
    }

    Control* control() const { return m_control.get(); }
    Kept* kept() const { return m_kept.get(); }
    DummyDelegate* dummyDelegate() const { return m_dummyDelegate.get(); }
    bool shouldIgnoreNextTextChange() const { return m_shouldIgnoreNextTextChange; }
    void setShouldIgnoreNextTextChange(bool ignore) { m_shouldIgnoreNextTextChange = ignore; }

    // Leaves the previous control first. Answers false, changing nothing,
    // for no control or the one already followed.
    bool subscribe(Control* control, Kept* kept)
    {
        if (!control || control == m_control.get())
            return false;
        unsubscribe();
        // The hooks live in the delegate's class: a control without one gets ours.
        if (!control->delegate())
            control->setDelegate(m_dummyDelegate.get());
        m_control = Ref<Control>(control);
        m_kept = Ref<Kept>(kept);
        m_shouldIgnoreNextTextChange = false;
        return true;
    }

    // Answers the control that was followed. Our dummy goes only if it is
    // still the control's delegate.
    Ref<Control> unsubscribe()
    {
        Ref<Control> control = std::move(m_control);
        m_kept = nullptr;
        if (control && isOurDummy(control->delegate()))
            control->setDelegate(nullptr);
        return control;
    }

    // After an offer: an event on any view but the control's own kind or the
    // keyboard may change the text without the user typing it.
    void noteOffer(const BVEvent* event, NSUInteger eventOrder, bool ownKind)
    {
        if (eventOrder != BVEventOrderAfterDispatch && m_control && !ownKind && !bvIsKeyboardView(event->view()))
            m_shouldIgnoreNextTextChange = true;
    }

    // Whether a reported change is recorded; the one after it is, either way.
    bool takeTextChange()
    {
        bool record = !m_shouldIgnoreNextTextChange;
        m_shouldIgnoreNextTextChange = false;
        return record;
    }

private:
    bool isOurDummy(NSObject* delegate) const
    {
        return m_dummyTest == DummyTest::Identity ? delegate == m_dummyDelegate.get() : objc_cast<DummyDelegate>(delegate) != nullptr;
    }

    Ref<Control> m_control;
    Ref<Kept> m_kept;
    Ref<DummyDelegate> m_dummyDelegate;
    DummyTest m_dummyTest;
    bool m_shouldIgnoreNextTextChange { false };
};
