#include "UINavigationButton.h"

#include "ClassBuilder.h"
#include "UIBarButtonItem.h"

OBJC_IMPLEMENT_CLASS(UINavigationButton)

UINavigationButton::UINavigationButton(UIBarButtonItem* item)
    : m_item(item)
{
    addTarget(this, "itemTapped"_sel, UIControlEventTouchUpInside);
    if (item)
        setEnabled(item->isEnabled());
}

std::string UINavigationButton::title() const
{
    Ref<UIBarButtonItem> item = m_item.lock();
    return item ? item->title() : std::string();
}

void UINavigationButton::itemTapped()
{
    if (Ref<UIBarButtonItem> item = m_item.lock())
        item->performAction();
}

void UINavigationButton::describe(objc::ClassBuilder<UINavigationButton>& b)
{
    b.getter<&UINavigationButton::title>("title");
    b.method<&UINavigationButton::itemTapped>("itemTapped");
}
