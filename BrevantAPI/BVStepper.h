#pragma once

#include "BVControl.h"
#include "BVRangeValueAutomation.h"

#include <optional>

// A stepper is set by tapping its plus or minus half once per step.
class BVStepper : public BVControl, public BVRangeValueAutomation {
    OBJC_CLASS(BVStepper, BVControl)
public:
    BVStepper() = default;
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UIStepper"; }

    double value() override;
    double minimumValue() override;
    double maximumValue() override;
    double stepValue();
    // One tap per step towards `value`, the direction fixed by the value
    // read first; nothing when already there or when the taps cannot be
    // counted (see refusalToTake).
    void setValue(double value) override;
    std::string refusalToTake(double value) override;

    Ref<BVQueryFilter> qValue();

    // The number of taps that moves `from` to `to` by `step`: whole steps,
    // a part of a step counting as one. Differences within a small relative
    // tolerance of a whole number of steps (the noise of values the stepper
    // itself produced, 0.30000000000000004 after three steps of 0.1) count
    // as that number, and a difference within the tolerance of zero as none.
    // None when they cannot be counted: a step that is not positive, a value
    // that is not finite, or more taps than a long holds.
    static std::optional<long> tapCount(double from, double to, double step);
    static constexpr double kRelativeTolerance = 1e-9;

    static void describe(objc::ClassBuilder<BVStepper>& builder);
};
