#pragma once

#include "BVRangeValueTranslator.h"
#include "UISlider.h"

// Records the value a slider has when the finger that moved it lifts.
class UISliderTranslator : public BVRangeValueTranslator<UISlider> {
    OBJC_CLASS(UISliderTranslator, BVTranslator)
public:
    UISliderTranslator();

    void subscribeSlider(UISlider* slider, BVEvent* event) { subscribeControl(slider, event); }
    void unsubscribeSlider(UISlider*) { unsubscribeControl(); }
    void bvSliderTouchUp(NSObject* sender) { recordValueOfSender(sender); }

    static void describe(objc::ClassBuilder<UISliderTranslator>& builder);
};
