#pragma once

#include "NSArray.h"
#include "UIKitTypes.h"
#include "UIView.h"

#include <vector>

// A view a bar shows for an item, which follows the item's title, enabled
// flag and look when they change.
class UIBarItemView {
public:
    virtual void itemChanged() = 0;

protected:
    ~UIBarItemView() = default;
};

// What toolbar, tab bar and navigation bar items share: a title, a tag, an
// enabled flag, and the view a bar shows for the item, readable by the
// private key "_view" (nil while no bar shows it, and for spaces).
class UIBarItem : public NSObject {
    OBJC_CLASS(UIBarItem, NSObject)
public:
    UIBarItem() = default;
    explicit UIBarItem(std::string title, NSInteger tag = 0)
        : m_title(std::move(title))
        , m_tag(tag)
    {
    }

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);
    NSInteger tag() const { return m_tag; }
    void setTag(NSInteger tag);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The view a bar shows for this item (not owned: the bar owns it).
    UIView* view() const;
    void setView(UIView* view);

    // The items of kind `Item` in an array, in order; others are skipped.
    template<typename Item>
    static std::vector<Ref<Item>> itemsOfArray(NSArray* items);
    // Takes the views a bar made for its items off the bar; the items forget them.
    template<typename Item>
    static void removeViews(const std::vector<Ref<Item>>& items, std::vector<Ref<UIView>>& views, const UIView* bar);

    static void describe(objc::ClassBuilder<UIBarItem>& builder);

protected:
    // The item's view follows the change and redraws.
    void changed();

private:
    std::string m_title;
    NSInteger m_tag { 0 };
    bool m_enabled { true };
    WeakPtr<UIView> m_view;
};

template<typename Item>
std::vector<Ref<Item>> UIBarItem::itemsOfArray(NSArray* items)
{
    std::vector<Ref<Item>> list;
    for (NSUInteger i = 0; items && i < items->count(); ++i) {
        if (auto* item = objc_cast<Item>(items->objectAtIndex(i)))
            list.emplace_back(item);
    }
    return list;
}

template<typename Item>
void UIBarItem::removeViews(const std::vector<Ref<Item>>& items, std::vector<Ref<UIView>>& views, const UIView* bar)
{
    for (auto& item : items) {
        if (item->view() && item->view()->superview() == bar)
            item->setView(nullptr);
    }
    for (auto& view : views)
        view->removeFromSuperview();
    views.clear();
}
