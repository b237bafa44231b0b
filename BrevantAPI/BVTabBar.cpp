/*
 * Exposes a UITabBar's items as BVTabBarItem wrappers. The bar is read on the main thread, and
 * both accessors build new wrappers on each call, so two results for the same bar item are
 * different objects.
 */
#include "BVTabBar.h"

#include "BVTabBarItem.h"
#include "ClassBuilder.h"
#include "UITabBar.h"
#include "UITabBarItem.h"

OBJC_IMPLEMENT_CLASS(BVTabBar)

BVTabBar* BVView::asTabBar()
{
    return objc_cast<BVTabBar>(this);
}

bool BVTabBar::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UITabBar::staticClass());
}

Ref<BVTabBarItem> BVTabBar::selectedItem()
{
    Ref<UITabBarItem> selected;
    // The reference is taken inside the block, so the item stays alive once the main thread moves
    // on.
    onMainWith<UITabBar>([&](UITabBar* bar) { selected = Ref<UITabBarItem>(bar->selectedItem()); });
    auto item = make<BVTabBarItem>();
    // Runs even when nothing is selected, so callers get a wrapper and must check its tabBarItem
    // for null.
    item->initWithTabBarItem(selected.get());
    return item;
}

Ref<NSArray> BVTabBar::selectionItems()
{
    std::vector<Ref<NSObject>> items;
    onMainWith<UITabBar>([&](UITabBar* bar) {
        for (const Ref<UITabBarItem>& barItem : bar->itemList()) {
            auto item = make<BVTabBarItem>();
            item->initWithTabBarItem(barItem.get());
            items.push_back(item);
        }
    });
    return NSArray::arrayWithObjects(std::move(items));
}

void BVTabBar::describe(objc::ClassBuilder<BVTabBar>& builder)
{
    builder.adopts<BVSelectionAutomation>();
    builder.classMethod<&BVTabBar::canWrapViewType>("canWrapViewType:");
}
