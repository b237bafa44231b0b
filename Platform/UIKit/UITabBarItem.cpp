/*
 * Supplies the titles of system tab items and stores an item's badge text. Both badge setters end
 * in the NSString one, which keeps its own copy and then calls changed().
 */
#include "UITabBarItem.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITabBarItem)

namespace {

// The enum value is the index into the table, so the order of the titles matters: 0 gives "More"
// and 11 "Most Viewed". A negative value or 12 and above gives an empty title.
std::string systemItemTitle(UITabBarSystemItem item)
{
    static const char* const titles[] = { "More", "Favorites", "Featured", "Top Rated", "Recents", "Contacts", "History", "Bookmarks", "Search",
        "Downloads", "Most Recent", "Most Viewed" };
    if (item < 0 || static_cast<size_t>(item) >= std::size(titles))
        return {};
    return titles[item];
}

}

UITabBarItem::UITabBarItem(std::string title, NSInteger tag)
    : UIBarItem(std::move(title), tag)
{
}

UITabBarItem::UITabBarItem(UITabBarSystemItem systemItem, NSInteger tag)
    : UIBarItem(systemItemTitle(systemItem), tag)
{
}

void UITabBarItem::setBadgeValue(NSString* value)
{
    // Copied, as the platform's property is.
    m_badgeValue = value ? NSString::create(value->UTF8String()) : nullptr;
    // Called after the new value is stored, so whoever reacts reads the new badge.
    changed();
}

void UITabBarItem::setBadgeValue(const std::string& value)
{
    // The temporary string may go right after the call, since the other overload makes its own
    // copy.
    setBadgeValue(NSString::create(value).get());
}

namespace {

using SetBadge = void (UITabBarItem::*)(NSString*);

}

void UITabBarItem::describe(objc::ClassBuilder<UITabBarItem>& b)
{
    // The cast selects the NSString overload among the two setters.
    b.property<&UITabBarItem::badgeValue, static_cast<SetBadge>(&UITabBarItem::setBadgeValue)>("badgeValue", { .copy = true });
}
