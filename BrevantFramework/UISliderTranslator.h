#pragma once

#include "BVControlSubscription.h"
#include "BVTranslator.h"

class UISlider;

// Records the value a slider has when the finger that moved it lifts.
class UISliderTranslator : public BVTranslator {
    OBJC_CLASS(UISliderTranslator, BVTranslator)
public:
    UISliderTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;
    void subscribeSlider(UISlider* slider, BVEvent* event);
    void unsubscribeSlider(UISlider* slider);
    void bvSliderTouchUp(NSObject* sender);

    BVEvent* event() const { return m_subscription.event(); }

    static void describe(objc::ClassBuilder<UISliderTranslator>& builder);

private:
    BVControlSubscription m_subscription;
};
