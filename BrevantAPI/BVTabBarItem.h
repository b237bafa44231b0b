#pragma once

#include "BVSelectionAutomation.h"
#include "NSObject.h"

class NSString;
class UITabBarItem;

// One item of a tab bar, selected by a tap on the item's private view.
class BVTabBarItem : public NSObject, public BVSelectionItemAutomation {
    OBJC_CLASS(BVTabBarItem, NSObject)
public:
    BVTabBarItem() = default;
    BVTabBarItem* initWithTabBarItem(UITabBarItem* tabBarItem);

    UITabBarItem* tabBarItem() const { return m_tabBarItem.get(); }
    void setTabBarItem(UITabBarItem* item);

    // Read on the main thread.
    Ref<NSString> badgeValue();
    // Taps the item's view (private key "_view"); nothing without one.
    void select() override;

    static void describe(objc::ClassBuilder<BVTabBarItem>& builder);

private:
    Ref<UITabBarItem> m_tabBarItem;
};
