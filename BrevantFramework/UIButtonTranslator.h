#pragma once

#include "BVTranslator.h"

class UIButton;

// Records a tap on a button when the button itself reports the touch up
// inside, with the query the button had when the touch began.
class UIButtonTranslator : public BVTranslator {
    OBJC_CLASS(UIButtonTranslator, BVTranslator)
public:
    UIButtonTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    void subscribeButton(UIButton* button, BVEvent* event);
    void unsubscribeButton(UIButton* button);
    void bvButtonTouchUpInside(NSObject* sender);
    void bvButtonTouchUpOutside(NSObject* sender);

    BVEvent* event() const { return m_event.get(); }

    static void describe(objc::ClassBuilder<UIButtonTranslator>& builder);

private:
    void removeActions(UIButton* button);

    Ref<BVEvent> m_event;
    // The button the stored sequence began on; an action of any other button
    // is a leftover of an earlier touch.
    WeakPtr<UIButton> m_button;
};
