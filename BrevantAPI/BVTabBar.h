#pragma once

#include "BVSelectionAutomation.h"
#include "BVView.h"

class BVTabBarItem;

class BVTabBar : public BVView, public BVSelectionAutomation {
    OBJC_CLASS(BVTabBar, BVView)
public:
    static bool canWrapViewType(Class* receiver, Class* viewType);
    std::string friendlyDescription() const override { return "UITabBar"; }

    // A new item around the bar's selected item (around nothing when none is).
    Ref<BVTabBarItem> selectedItem();
    // One BVTabBarItem per item of the bar, in order.
    Ref<NSArray> selectionItems() override;

    static void describe(objc::ClassBuilder<BVTabBar>& builder);
};
