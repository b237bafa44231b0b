#include "BVNavigationBar.h"

#include "ClassBuilder.h"
#include "NSException.h"
#include "UINavigationBar.h"

OBJC_IMPLEMENT_CLASS(BVNavigationBar)

BVNavigationBar* BVView::asNavigationBar()
{
    return objc_cast<BVNavigationBar>(this);
}

bool BVNavigationBar::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UINavigationBar::staticClass());
}

UIView* BVNavigationBar::backButtonView(UIView* bar)
{
    auto* navigationBar = objc_cast<UINavigationBar>(bar);
    UINavigationItem* backItem = navigationBar ? navigationBar->backItem() : nullptr;
    if (!backItem)
        return nullptr;
    try {
        return objc_cast<UIView>(backItem->valueForKey("_backButtonView").get());
    } catch (const NSException&) {
        return nullptr;
    }
}

bool BVNavigationBar::backItemPressed()
{
    bool pressed = false;
    onMainWithView([&](UIView* bar) {
        UIView* button = backButtonView(bar);
        if (!button)
            return;
        try {
            Ref<NSNumber> value = objc_cast<NSNumber>(button->valueForKey("pressed"));
            pressed = value && value->boolValue();
        } catch (const NSException&) {
        }
    });
    return pressed;
}

CGPoint BVNavigationBar::backItemCenter()
{
    CGPoint centre = CGPointZero;
    onMainWithView([&](UIView* bar) {
        if (UIView* button = backButtonView(bar)) {
            CGRect frame = button->frame();
            centre = CGPointMake(frame.origin.x + frame.size.width * 0.5, frame.origin.y + frame.size.height * 0.5);
        }
    });
    return centre;
}

NSInteger BVNavigationBar::barStyle()
{
    NSInteger style = 0;
    onMainWith<UINavigationBar>([&](UINavigationBar* bar) { style = bar->barStyle(); });
    return style;
}

bool BVNavigationBar::translucent()
{
    return boolForProperty("translucent");
}

Ref<NSObject> BVNavigationBar::tintColor()
{
    return valueForProperty("tintColor");
}

BVGestureResult BVNavigationBar::tapCenterLeft()
{
    return tapAtPoint(backItemCenter());
}

void BVNavigationBar::describe(objc::ClassBuilder<BVNavigationBar>& builder)
{
    builder.classMethod<&BVNavigationBar::canWrapViewType>("canWrapViewType:");
}
