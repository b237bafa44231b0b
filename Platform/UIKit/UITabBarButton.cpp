/*
 * Draws one tab of a bar and passes its tap on. The button holds its item and its bar weakly and
 * reads title, badge, enabled state and selection from them whenever it refreshes or draws, so it
 * keeps no copy of the selection. itemChanged updates the label and asks for a redraw; a touch-up
 * inside reaches itemTapped through the runtime and goes on to the bar.
 */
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
    , m_label(UIControlDrawing::makeBarTitleLabel(10))
{
    setOpaque(false);
    addSubview(m_label.get());
    // The button is its own target; the selector must match the name registered in describe.
    addTarget(this, "itemTapped"_sel, UIControlEventTouchUpInside);
    // Fills the label at once, so it has to come after the members are set.
    itemChanged();
}

UITabBarItem* UITabBarButton::item() const
{
    return m_item.lock().get();
}

Ref<UIColor> UITabBarButton::color() const
{
    Ref<UITabBarItem> item = m_item.lock();
    Ref<UITabBar> bar = m_bar.lock();
    // Disabled wins over selected: such an item is light grey even when it is the bar's selection.
    if (item && !item->isEnabled())
        return UIColor::colorWithWhite(0.8, 1);
    bool selected = item && bar && bar->selectedItem() == item.get();
    return selected ? UIControlDrawing::tintColor() : UIColor::colorWithWhite(0.55, 1);
}

void UITabBarButton::itemChanged()
{
    Ref<UITabBarItem> item = m_item.lock();
    // The item may be gone before its button; the label is then emptied.
    m_label->setText(item ? item->title() : std::string());
    m_label->setTextColor(color().get());
    setNeedsDisplay();
}

void UITabBarButton::layoutSubviews()
{
    CGRect bounds = this->bounds();
    // In a height of 49 the label runs from y = 32 to 46. The width loses 2 on each side and is
    // kept from going negative in a very narrow button.
    m_label->setFrame(CGRectMake(bounds.origin.x + 2, CGRectGetMaxY(bounds) - 17, std::max<CGFloat>(0, bounds.size.width - 4), 14));
}

void UITabBarButton::drawRect(CGRect)
{
    Ref<UITabBarItem> item = m_item.lock();
    Ref<UITabBar> bar = m_bar.lock();
    if (!item)
        return;
    CGRect bounds = this->bounds();
    bool selected = bar && bar->selectedItem() == item.get();
    Ref<UIColor> color = this->color();
    // A square stands in for the item's image.
    CGRect icon = CGRectMake(CGRectGetMidX(bounds) - 12, bounds.origin.y + 5, 24, 22);
    // Selection shows in shape as well as colour: filled when selected, outlined otherwise.
    if (selected)
        UIControlDrawing::fillRoundedRect(icon, 4, color.get());
    else
        UIControlDrawing::strokeRoundedRect(icon, 4, 1.5, color.get());
    if (NSString* badge = item->badgeValue()) {
        std::string text = badge->UTF8String();
        Ref<UIFont> font = UIFont::systemFontOfSize(12);
        UITextStyle style { .font = font.get() };
        // The text gets 10 of padding but the badge is at least as wide as it is high: a text
        // width of 6 gives 18, a circle, and 20 gives 30.
        CGFloat width = std::max<CGFloat>(18, UITextSize(text, style, CGSizeZero).width + 10);
        // Overlaps the icon's right edge by 6 and rises 4 above its top.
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
    b.getter<&UITabBarButton::titleLabel>("titleLabel");
    b.method<&UITabBarButton::itemTapped>("itemTapped");
}
