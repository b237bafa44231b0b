/*
 * Stores a bar item's title, tag and enabled flag, and passes title and enabled changes on to the
 * view a bar shows for it, if there is one.
 */
#include "UIBarItem.h"

#include "ClassBuilder.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(UIBarItem)

void UIBarItem::setTitle(const std::string& title)
{
    m_title = title;
    changed();
}

void UIBarItem::setTag(NSInteger tag)
{
    m_tag = tag;
}

void UIBarItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

UIView* UIBarItem::view() const
{
    // The bar that made the view keeps it alive while it shows the item.
    return m_view.lock().get();
}

void UIBarItem::setView(UIView* view)
{
    m_view = view;
}

void UIBarItem::changed()
{
    // Locking keeps the view alive through the calls below; with no view there is nothing to
    // update. The superview lays out again because a new title can need a different width.
    if (Ref<UIView> view = m_view.lock()) {
        if (auto* follower = dynamic_cast<UIBarItemView*>(view.get()))
            follower->itemChanged();
        view->setNeedsDisplay();
        if (UIView* bar = view->superview())
            bar->setNeedsLayout();
    }
}

void UIBarItem::describe(objc::ClassBuilder<UIBarItem>& b)
{
    b.property<&UIBarItem::title, &UIBarItem::setTitle>("title");
    b.property<&UIBarItem::tag, &UIBarItem::setTag>("tag");
    b.property<&UIBarItem::isEnabled, &UIBarItem::setEnabled>("enabled", { .getter = "isEnabled" });
    b.ivar<&UIBarItem::m_view>("_view");
}
