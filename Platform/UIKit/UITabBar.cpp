/*
 * Keeps a row of tab buttons in step with a list of items and reports taps to a delegate. setItems
 * builds one button per item, and layoutSubviews shares the width among them. A button hands its
 * tap to itemTapped, which selects the item, has the buttons redrawn and then messages the
 * delegate. The selected item and the delegate are held weakly, so each use locks them first.
 */
#include "UITabBar.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSArray.h"
#include "UIControlDrawing.h"
#include "UITabBarButton.h"
#include "UITabBarItem.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UITabBar)
OBJC_IMPLEMENT_PROTOCOL("UITabBarDelegate")

UITabBar::UITabBar(CGRect frame)
    : UIView(frame)
{
}

UITabBar::~UITabBar()
{
    removeItemViews();
}

Ref<NSArray> UITabBar::items() const
{
    // Builds a new array on each call; itemList gives the list without a copy.
    return make<NSArray>(std::vector<Ref<NSObject>>(m_items.begin(), m_items.end()));
}

void UITabBar::removeItemViews()
{
    UIBarItem::removeViews(m_items, m_itemViews, this);
}

void UITabBar::setItems(const std::vector<Ref<UITabBarItem>>& items, bool)
{
    KeepAlive keep(this);
    // Must run while m_items still holds the old items. The loop below appends to m_itemViews, so
    // no old button may be left in it.
    removeItemViews();
    m_items = items;
    // A selected item that is not in the new list is forgotten, so the selection is nil or one of
    // m_items.
    if (Ref<UITabBarItem> selected = m_selectedItem.lock(); selected && std::find(m_items.begin(), m_items.end(), selected) == m_items.end())
        m_selectedItem = nullptr;
    for (auto& item : m_items) {
        auto button = make<UITabBarButton>(item.get(), this);
        item->setView(button.get());
        addSubview(button.get());
        m_itemViews.push_back(button);
    }
    setNeedsLayout();
}

void UITabBar::setItemsArray(NSArray* items)
{
    setItems(UIBarItem::itemsOfArray<UITabBarItem>(items));
}

void UITabBar::setSelectedItem(UITabBarItem* item)
{
    if (item && std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        return;
    m_selectedItem = item;
    // A button's colour and icon depend on the bar's selection, so both the old and the new one
    // must be refreshed.
    redrawButtons();
}

void UITabBar::redrawButtons()
{
    for (auto& view : m_itemViews) {
        if (auto* button = objc_cast<UITabBarButton>(view.get()))
            button->itemChanged();
    }
}

void UITabBar::setDelegate(NSObject* delegate)
{
    // Goes by selector to the registered setDelegateImpl, so an override made through the runtime
    // is reached too.
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UITabBar::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UITabBar::itemTapped(UITabBarItem* item)
{
    if (!item || !item->isEnabled())
        return;
    // The delegate may drop the bar or replace its items while it is being told; these two
    // references keep both alive until the call returns.
    KeepAlive keep(this);
    Ref<UITabBarItem> tapped(item);
    // Selected first, so the delegate already sees the new selectedItem. A tap on the item that is
    // already selected is reported again.
    setSelectedItem(item);
    Ref<NSObject> delegate = m_delegate.lock();
    SEL didSelect = "tabBar:didSelectItem:"_sel;
    if (delegate && delegate->respondsToSelector(didSelect))
        msgSend(delegate.get(), didSelect, static_cast<NSObject*>(this), static_cast<NSObject*>(item));
}

CGSize UITabBar::sizeThatFits(CGSize size) const
{
    // The height is fixed at 49; a missing width falls back to the current one.
    return { size.width > 0 ? size.width : bounds().size.width, height };
}

void UITabBar::layoutSubviews()
{
    CGRect bounds = this->bounds();
    if (m_itemViews.empty())
        return;
    // Four buttons in a width of 320 get 80 each, the third starting at 160. The return above
    // keeps the count from being zero here.
    CGFloat width = bounds.size.width / static_cast<CGFloat>(m_itemViews.size());
    for (size_t i = 0; i < m_itemViews.size(); ++i)
        m_itemViews[i]->setFrame(CGRectMake(bounds.origin.x + width * static_cast<CGFloat>(i), bounds.origin.y, width, bounds.size.height));
}

void UITabBar::drawRect(CGRect)
{
    UIControlDrawing::drawBarBackground(bounds(), false);
}

namespace {

// The runtime's animated flag is dropped, as setItems makes no use of it.
void tabBarSetItemsAnimatedOf(NSObject* self, SEL, NSObject* items, bool) { static_cast<UITabBar*>(self)->setItemsArray(objc_cast<NSArray>(items)); }

}

void UITabBar::describe(objc::ClassBuilder<UITabBar>& b)
{
    b.property<&UITabBar::items, &UITabBar::setItemsArray>("items");
    b.property<&UITabBar::selectedItem, &UITabBar::setSelectedItem>("selectedItem");
    b.property<&UITabBar::delegate, &UITabBar::setDelegateImpl>("delegate", { .weak = true });
    b.method("setItems:animated:", objc::imp(&tabBarSetItemsAnimatedOf));
}
