/*
 * Stores what a bar button shows and what a tap on it sends. Width and style changes go through
 * changed() in UIBarItem so that a view on show follows them, while target and action are simply
 * kept, as performAction reads them afresh for each tap. From there the action travels to
 * UIApplication::sendAction with the item as sender and no event.
 */
#include "UIBarButtonItem.h"

#include "ClassBuilder.h"
#include "UIApplication.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(UIBarButtonItem)

void UIBarButtonItem::setWidth(CGFloat width)
{
    m_width = width;
    changed();
}

void UIBarButtonItem::setTarget(NSObject* target)
{
    m_target = target;
}

void UIBarButtonItem::setAction(SEL action)
{
    m_action = action;
}

void UIBarButtonItem::setStyle(UIBarButtonItemStyle style)
{
    m_style = style;
    changed();
}

namespace {

// The enum value is the index into the table, so entries must keep the enum's order. The table
// covers 0 to 22: 0 gives "Done", 22 gives "Redo", and a value outside gives an empty string.
std::string systemItemTitle(UIBarButtonSystemItem item)
{
    static const char* const titles[] = { "Done", "Cancel", "Edit", "Save", "+", "", "", "Compose", "Reply", "Action", "Organize", "Bookmarks",
        "Search", "Refresh", "Stop", "Camera", "Trash", "Play", "Pause", "Rewind", "Fast Forward", "Undo", "Redo" };
    if (item < 0 || static_cast<size_t>(item) >= std::size(titles))
        return {};
    return titles[item];
}

}

UIBarButtonItem::UIBarButtonItem(std::string title, UIBarButtonItemStyle style, NSObject* target, SEL action)
    : UIBarItem(std::move(title))
    , m_style(style)
    , m_target(target)
    , m_action(action)
{
}

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem systemItem, NSObject* target, SEL action)
    : UIBarItem(systemItemTitle(systemItem))
    , m_style(systemItem == UIBarButtonSystemItemDone ? UIBarButtonItemStyleDone : UIBarButtonItemStyleBordered)
    , m_target(target)
    , m_action(action)
    , m_systemItem(systemItem)
{
}

UIBarButtonItem::UIBarButtonItem(UIView* customView)
    : m_customView(customView)
{
}

void UIBarButtonItem::setCustomView(UIView* view)
{
    m_customView = view;
}

void UIBarButtonItem::performAction()
{
    if (!isEnabled() || !m_action || isSpace())
        return;
    // The action may make a bar drop this item, so a reference is held until the send returns.
    KeepAlive keep(this);
    // The target is held weakly: once it has gone, target() is null and the action is sent as if
    // none had been set.
    UIApplication::sharedApplication()->sendAction(m_action, target(), this, nullptr);
}

void UIBarButtonItem::describe(objc::ClassBuilder<UIBarButtonItem>& b)
{
    b.property<&UIBarButtonItem::style, &UIBarButtonItem::setStyle>("style");
    b.property<&UIBarButtonItem::width, &UIBarButtonItem::setWidth>("width");
    b.property<&UIBarButtonItem::target, &UIBarButtonItem::setTarget>("target", { .weak = true });
    b.property<&UIBarButtonItem::action, &UIBarButtonItem::setAction>("action");
    b.property<&UIBarButtonItem::customView, &UIBarButtonItem::setCustomView>("customView");
}
