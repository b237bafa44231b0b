#pragma once

#include "BVControl.h"
#include "BVRangeValueAutomation.h"

class BVSlider : public BVControl, public BVRangeValueAutomation {
    OBJC_CLASS(BVSlider, BVControl)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UISlider"; }

    double value() override;
    double minimumValue() override;
    double maximumValue() override;
    // Moves the thumb (animated), and after kSettleSeconds sends
    // value-changed, then waits kAfterChangeSeconds. The range is the
    // caller's to check.
    void setValue(double value) override;
    // The slider keeps single precision: a runner's 0.7 is the 0.7f maximum.
    double storedValue(double value) override;

    Ref<BVQueryFilter> qValue();

    static constexpr double kSettleSeconds = 0.3;
    static constexpr double kAfterChangeSeconds = 0.35;

    static void describe(objc::ClassBuilder<BVSlider>& builder);
};
