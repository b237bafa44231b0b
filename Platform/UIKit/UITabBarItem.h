#pragma once

#include "UIBarItem.h"

// An item of a tab bar: a title, a tag, an optional badge text, or one of
// the system items (which bring their own title).
class UITabBarItem : public UIBarItem {
    OBJC_CLASS(UITabBarItem, UIBarItem)
public:
    UITabBarItem() = default;
    UITabBarItem(std::string title, NSInteger tag);
    UITabBarItem(UITabBarSystemItem systemItem, NSInteger tag);

    // Nil when the item shows no badge.
    NSString* badgeValue() const { return m_badgeValue.get(); }
    void setBadgeValue(NSString* value);
    void setBadgeValue(const std::string& value);

    static void describe(objc::ClassBuilder<UITabBarItem>& builder);

private:
    Ref<NSString> m_badgeValue;
};
