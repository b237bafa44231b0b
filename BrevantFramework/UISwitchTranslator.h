#pragma once

#include "BVTranslator.h"

class UISwitch;

// Records a switch's new state when it reports a change, whether the touch
// landed on the switch or on one of its inner views.
class UISwitchTranslator : public BVTranslator {
    OBJC_CLASS(UISwitchTranslator, BVTranslator)
public:
    UISwitchTranslator() = default;

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    // The switch a touched view belongs to, or null.
    static UISwitch* switchForView(UIView* view);
    void subscribeSwitch(UISwitch* toggle);
    void unsubscribeSwitch(NSObject* toggle);
    void bvSwitchValueChanged(NSObject* sender);
    void bvSwitchTouchUp(NSObject* sender);

    // How long after the touch lifts a change still counts.
    static constexpr double kUnsubscribeDelay = 1.0;

    static void describe(objc::ClassBuilder<UISwitchTranslator>& builder);
};
