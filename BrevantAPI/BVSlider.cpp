/*
 * Drives a UISlider: the readers fetch its properties by name through inherited accessors, while
 * setValue works on the slider itself on the main thread. storedValue tells what a requested
 * number becomes in the slider's single precision, so it can be compared with the bounds that were
 * read.
 */
#include "BVSlider.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "NSThread.h"
#include "UISlider.h"

#include <cmath>
#include <limits>

OBJC_IMPLEMENT_CLASS(BVSlider)

BVSlider* BVView::asSlider()
{
    return objc_cast<BVSlider>(this);
}

bool BVSlider::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UISlider::staticClass());
}

double BVSlider::value()
{
    return doubleForProperty("value");
}

double BVSlider::minimumValue()
{
    return doubleForProperty("minimumValue");
}

double BVSlider::maximumValue()
{
    return doubleForProperty("maximumValue");
}

// 0.7 comes back as about 0.69999999, equal to a 0.7f maximum widened to double. The negated test
// also returns NaN unchanged and keeps out-of-range doubles away from a float conversion that C++
// leaves undefined.
double BVSlider::storedValue(double value)
{
    // Beyond the float range the value is out of any slider's bounds as it is.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        return value;
    return static_cast<float>(value);
}

void BVSlider::setValue(double value)
{
    onMainWith<UISlider>([&](UISlider* slider) { slider->setValue(static_cast<float>(value), true); });
    NSThread::sleepForTimeInterval(kSettleSeconds);
    // Setting the value in code sends no action by itself, so the slider's targets learn of the
    // change through this call.
    onMainWith<UISlider>([](UISlider* slider) { slider->sendActionsForControlEvents(UIControlEventValueChanged); });
    NSThread::sleepForTimeInterval(kAfterChangeSeconds);
}

Ref<BVQueryFilter> BVSlider::qValue()
{
    return BVQueryFilter::queryFilterForQuery(this, "value");
}

void BVSlider::describe(objc::ClassBuilder<BVSlider>& builder)
{
    builder.adopts<BVRangeValueAutomation>();
    builder.classMethod<&BVSlider::canWrapViewType>("canWrapViewType:");
}
