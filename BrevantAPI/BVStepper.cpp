/*
 * Sets a UIStepper as a finger would, by tapping one of its halves. tapCount turns the distance to
 * the target into a number of taps; refusalToTake reports a target for which there is no such
 * number, and setValue taps by the same count, so the two agree on what can be reached.
 */
#include "BVStepper.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "StringFormat.h"
#include "UIStepper.h"

#include <algorithm>
#include <cmath>
#include <limits>

OBJC_IMPLEMENT_CLASS(BVStepper)

BVStepper* BVView::asStepper()
{
    return objc_cast<BVStepper>(this);
}

bool BVStepper::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UIStepper::staticClass());
}

double BVStepper::value()
{
    return doubleForProperty("value");
}

double BVStepper::minimumValue()
{
    return doubleForProperty("minimumValue");
}

double BVStepper::maximumValue()
{
    return doubleForProperty("maximumValue");
}

double BVStepper::stepValue()
{
    return doubleForProperty("stepValue");
}

std::optional<long> BVStepper::tapCount(double from, double to, double step)
{
    // Comes before the step check, so equal values need no taps even when the step is zero.
    if (from == to)
        return 0;
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(from) || !std::isfinite(to))
        return std::nullopt;
    double steps = std::fabs(from - to) / step;
    // Bounded before the casts below, because casting a double too large for a long is undefined.
    if (!std::isfinite(steps) || steps > double(std::numeric_limits<long>::max() / 2))
        return std::nullopt;
    double whole = std::round(steps);
    if (std::fabs(steps - whole) <= kRelativeTolerance * std::max(1.0, steps))
        return static_cast<long>(whole);
    // From 0 to 0.25 by 0.1 is 2.5 steps, far outside the tolerance, so the result is 3 taps.
    return static_cast<long>(std::ceil(steps));
}

std::string BVStepper::refusalToTake(double target)
{
    // Tests whether a count exists, not its size: a count of 0 is accepted too. The empty string
    // means no refusal.
    if (tapCount(value(), target, stepValue()))
        return {};
    return objc::format("Specified value, %f, cannot be reached by tapping the stepper.", target);
}

void BVStepper::setValue(double target)
{
    double current = value();
    long taps = tapCount(current, target, stepValue()).value_or(0);
    bool up = current < target;
    for (long k = 0; k < taps; ++k) {
        CGRect b = viewBounds();
        // A quarter of the width in from either edge: with origin 0 and width 100, x is 75 for
        // plus and 25 for minus.
        CGFloat x = up ? b.origin.x + b.size.width - b.size.width * 0.25 : b.origin.x + b.size.width * 0.25;
        tapAtPoint(CGPointMake(x, b.origin.y + b.size.height * 0.5));
    }
}

Ref<BVQueryFilter> BVStepper::qValue()
{
    return BVQueryFilter::queryFilterForQuery(this, "value");
}

void BVStepper::describe(objc::ClassBuilder<BVStepper>& builder)
{
    builder.adopts<BVRangeValueAutomation>();
    builder.classMethod<&BVStepper::canWrapViewType>("canWrapViewType:");
}
