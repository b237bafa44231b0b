#pragma once

#include "BVControl.h"
#include "BVToggleAutomation.h"

// A switch is tapped on its private inner view, which the system version
// names: "_control" before 10.0, "_visualElement" from 10.0 on.
class BVSwitch : public BVControl, public BVToggleAutomation {
    OBJC_CLASS(BVSwitch, BVControl)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UISwitch"; }

    bool on() override;
    // Taps once when the switch is not already in the wanted state.
    void setOn(bool on) override;
    // The inner view's tap waits 0.6 s on the main thread; a switch without
    // a recognised inner view gets the inherited tap instead.
    BVGestureResult tap() override;

    Ref<BVQueryFilter> qOn();

    static void describe(objc::ClassBuilder<BVSwitch>& builder);
};
