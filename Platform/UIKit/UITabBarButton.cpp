#include "UITabBarButton.h"

#include "ClassBuilder.h"
#include "UIControlDrawing.h"
#include "UIFont.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UITextRendering.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UITabBarButton)

UITabBarButton::UITabBarButton(UITabBarItem* item, UITabBar* bar)
    : m_item(item)
    , m_bar(bar)
{
    setOpaque(false);
    addTarget(this, "itemTapped"_sel, UIControlEventTouchUpInside);
}

UITabBarItem* UITabBarButton::item() const
{
    return m_item.lock().get();
}

void UITabBarButton::drawRect(CGRect)
{
    Ref<UITabBarItem> item = m_item.lock();
    Ref<UITabBar> bar = m_bar.lock();
    if (!item)
        return;
    CGRect bounds = this->bounds();
    bool selected = bar && bar->selectedItem() == item.get();
    Ref<UIColor> color = !item->isEnabled() ? UIColor::colorWithWhite(0.8, 1) : selected ? UIControlDrawing::tintColor() : UIColor::colorWithWhite(0.55, 1);
    // A square stands in for the item's image.
    CGRect icon = CGRectMake(CGRectGetMidX(bounds) - 12, bounds.origin.y + 5, 24, 22);
    if (selected)
        UIControlDrawing::fillRoundedRect(icon, 4, color.get());
    else
        UIControlDrawing::strokeRoundedRect(icon, 4, 1.5, color.get());
    UIControlDrawing::drawCenteredText(item->title(), CGRectMake(bounds.origin.x + 2, CGRectGetMaxY(bounds) - 17, bounds.size.width - 4, 14), color.get(), 10);
    if (NSString* badge = item->badgeValue()) {
        std::string text = badge->UTF8String();
        Ref<UIFont> font = UIFont::systemFontOfSize(12);
    UITextStyle style { .font = font.get() };
        CGFloat width = std::max<CGFloat>(18, UITextSize(text, style, CGSizeZero).width + 10);
        CGRect spot = CGRectMake(CGRectGetMaxX(icon) - 6, icon.origin.y - 4, width, 18);
        UIControlDrawing::fillRoundedRect(spot, 9, UIColor::colorWithRed(1, 0.23, 0.19, 1).get());
        UIControlDrawing::drawCenteredText(text, spot, UIColor::whiteColor().get(), 12);
    }
}

void UITabBarButton::itemTapped()
{
    Ref<UITabBar> bar = m_bar.lock();
    Ref<UITabBarItem> item = m_item.lock();
    if (bar && item)
        bar->itemTapped(item.get());
}

void UITabBarButton::describe(objc::ClassBuilder<UITabBarButton>& b)
{
    b.method<&UITabBarButton::itemTapped>("itemTapped");
}
