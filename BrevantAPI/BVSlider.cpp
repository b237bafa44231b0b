#include "BVSlider.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "NSThread.h"
#include "UISlider.h"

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

void BVSlider::setValue(double value)
{
    onMainWith<UISlider>([&](UISlider* slider) { slider->setValue(static_cast<float>(value), true); });
    NSThread::sleepForTimeInterval(kSettleSeconds);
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
