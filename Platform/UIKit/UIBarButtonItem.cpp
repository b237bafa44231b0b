#include "UIBarButtonItem.h"

#include "ClassBuilder.h"
#include "UIApplication.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(UIBarButtonItem)

// Registered setters live out of line: sanitizer builds cannot compare
// the addresses of inline members at compile time.
void UIBarButtonItem::setWidth(CGFloat width)
{
    m_width = width;
}

void UIBarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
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
}

void UIBarButtonItem::setTag(NSInteger tag)
{
    m_tag = tag;
}

namespace {

std::string systemItemTitle(UIBarButtonSystemItem item)
{
    switch (item) {
    case UIBarButtonSystemItemDone:
        return "Done";
    case UIBarButtonSystemItemCancel:
        return "Cancel";
    case UIBarButtonSystemItemEdit:
        return "Edit";
    case UIBarButtonSystemItemSave:
        return "Save";
    case UIBarButtonSystemItemAdd:
        return "+";
    default:
        return {};
    }
}

}

UIBarButtonItem::UIBarButtonItem(std::string title, UIBarButtonItemStyle style, NSObject* target, SEL action)
    : m_title(std::move(title))
    , m_style(style)
    , m_target(target)
    , m_action(action)
{
}

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem systemItem, NSObject* target, SEL action)
    : m_title(systemItemTitle(systemItem))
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

void UIBarButtonItem::setTitle(const std::string& title)
{
    m_title = title;
    if (Ref<UIView> view = m_view.lock())
        view->setNeedsDisplay();
}

void UIBarButtonItem::setCustomView(UIView* view)
{
    m_customView = view;
}

UIView* UIBarButtonItem::view() const
{
    // The bar that made the view keeps it alive while it shows the item.
    return m_view.lock().get();
}

void UIBarButtonItem::setView(UIView* view)
{
    m_view = view;
}

void UIBarButtonItem::performAction()
{
    if (!m_enabled || !m_action)
        return;
    Ref<UIBarButtonItem> keep(this);
    UIApplication::sharedApplication()->sendAction(m_action, target(), this, nullptr);
}

void UIBarButtonItem::describe(objc::ClassBuilder<UIBarButtonItem>& b)
{
    b.property<&UIBarButtonItem::title, &UIBarButtonItem::setTitle>("title");
    b.property<&UIBarButtonItem::style, &UIBarButtonItem::setStyle>("style");
    b.property<&UIBarButtonItem::tag, &UIBarButtonItem::setTag>("tag");
    b.property<&UIBarButtonItem::isEnabled, &UIBarButtonItem::setEnabled>("enabled", { .getter = "isEnabled" });
    b.property<&UIBarButtonItem::width, &UIBarButtonItem::setWidth>("width");
    b.property<&UIBarButtonItem::target, &UIBarButtonItem::setTarget>("target", { .weak = true });
    b.property<&UIBarButtonItem::action, &UIBarButtonItem::setAction>("action");
    b.property<&UIBarButtonItem::customView, &UIBarButtonItem::setCustomView>("customView");
    b.ivar<&UIBarButtonItem::m_view>("_view");
}
