/*
 * Wraps one UITabBarItem, which it keeps alive. badgeValue reads from the item, while select goes
 * through a query for the item's private view and taps the wrapper that query yields.
 */
#include "BVTabBarItem.h"

#include "BVView.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSString.h"
#include "UITabBarItem.h"

OBJC_IMPLEMENT_CLASS(BVTabBarItem)

BVTabBarItem* BVTabBarItem::initWithTabBarItem(UITabBarItem* tabBarItem)
{
    setTabBarItem(tabBarItem);
    return this;
}

void BVTabBarItem::setTabBarItem(UITabBarItem* item)
{
    m_tabBarItem = Ref<UITabBarItem>(item);
}

Ref<NSString> BVTabBarItem::badgeValue()
{
    // A local reference keeps the item alive during the main-thread call, even if setTabBarItem
    // replaces the member meanwhile.
    Ref<UITabBarItem> item = m_tabBarItem;
    Ref<NSString> badge;
    if (!item)
        return nullptr;
    dispatch_main_thread([&] { badge = Ref<NSString>(item->badgeValue()); });
    return badge;
}

void BVTabBarItem::select()
{
    Ref<UITabBarItem> item = m_tabBarItem;
    // The tap's result is dropped, since select has no way to report a refusal.
    if (Ref<BVView> itemView = BVView::wrapperForQuery(BVView::builtQueryForViewUnderKey(item.get(), "_view").get()))
        itemView->tap();
}

void BVTabBarItem::describe(objc::ClassBuilder<BVTabBarItem>& builder)
{
    builder.adopts<BVSelectionItemAutomation>();
    builder.property<&BVTabBarItem::tabBarItem, &BVTabBarItem::setTabBarItem>("tabBarItem");
}
