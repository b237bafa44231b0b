/*
 * Mirrors a weakly held bar button item in a button: itemChanged() copies the item's title, style
 * and enabled state across, and a touch up inside runs itemTapped(), which performs the item's
 * action. Once the item is gone, the title reads empty and a tap does nothing.
 */
#include "UINavigationButton.h"

#include "ClassBuilder.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIControlDrawing.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UINavigationButton)

UINavigationButton::UINavigationButton(UIBarButtonItem* item)
    : m_item(item)
{
    setTitleColor(UIControlDrawing::barItemColor(true, false).get(), UIControlStateNormal);
    setTitleColor(UIControlDrawing::barItemColor(true, true).get(), UIControlStateHighlighted);
    setTitleColor(UIControlDrawing::barItemColor(false, false).get(), UIControlStateDisabled);
    addTarget(this, "itemTapped"_sel, UIControlEventTouchUpInside);
    itemChanged();
}

std::string UINavigationButton::title() const
{
    Ref<UIBarButtonItem> item = m_item.lock();
    return item ? item->title() : std::string();
}

void UINavigationButton::itemChanged()
{
    Ref<UIBarButtonItem> item = m_item.lock();
    bool done = item && item->style() == UIBarButtonItemStyleDone;
    titleLabel()->setFont((done ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(17)).get());
    // Without an item the enabled state stays as it was, while the title below becomes empty.
    if (item)
        setEnabled(item->isEnabled());
    setTitle(title(), UIControlStateNormal);
}

CGFloat UINavigationButton::preferredWidth() const
{
    // Measures the label as itemChanged() last left it: a title 20 wide gives max(44, 36) = 44,
    // one 60 wide gives 76.
    return std::max<CGFloat>(44, titleLabel()->sizeThatFits(CGSizeZero).width + 16);
}

void UINavigationButton::itemTapped()
{
    if (Ref<UIBarButtonItem> item = m_item.lock())
        item->performAction();
}

void UINavigationButton::drawRect(CGRect)
{
}

void UINavigationButton::describe(objc::ClassBuilder<UINavigationButton>& b)
{
    b.getter<&UINavigationButton::title>("title");
    b.method<&UINavigationButton::itemTapped>("itemTapped");
}
