#include "BVLabel.h"

#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "UILabel.h"

OBJC_IMPLEMENT_CLASS(BVLabel)

BVLabel* BVView::asLabel()
{
    return objc_cast<BVLabel>(this);
}

bool BVLabel::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UILabel::staticClass());
}

Ref<NSObject> BVLabel::text()
{
    return valueForProperty("text");
}

Ref<NSObject> BVLabel::font()
{
    return valueForProperty("font");
}

Ref<NSObject> BVLabel::textColor()
{
    return valueForProperty("textColor");
}

bool BVLabel::enabled()
{
    return boolForProperty("enabled");
}

bool BVLabel::adjustsFontSizeToFitWidth()
{
    return boolForProperty("adjustsFontSizeToFitWidth");
}

NSInteger BVLabel::baselineAdjustment()
{
    return integerForProperty("baselineAdjustment");
}

double BVLabel::minimumFontSize()
{
    return floatForProperty("minimumFontSize");
}

NSInteger BVLabel::numberOfLines()
{
    return integerForProperty("numberOfLines");
}

Ref<NSObject> BVLabel::highlightedTextColor()
{
    return valueForProperty("highlightedTextColor");
}

bool BVLabel::highlighted()
{
    return boolForProperty("highlighted");
}

Ref<NSObject> BVLabel::shadowColor()
{
    return valueForProperty("shadowColor");
}

CGSize BVLabel::shadowOffset()
{
    return structForProperty<CGSize>("shadowOffset");
}

Ref<BVQueryFilter> BVLabel::qText()
{
    return BVQueryFilter::queryFilterForQuery(this, "text");
}

void BVLabel::describe(objc::ClassBuilder<BVLabel>& builder)
{
    builder.classMethod<&BVLabel::canWrapViewType>("canWrapViewType:");
}
