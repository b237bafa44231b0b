#include "UINavigationButton.h"

#include "ClassBuilder.h"
#include "UIBarButtonItem.h"
#include "UIColor.h"
#include "UIControlDrawing.h"

OBJC_IMPLEMENT_CLASS(UINavigationButton)

UINavigationButton::UINavigationButton(UIBarButtonItem* item)
    : m_item(item)
{
    setOpaque(false);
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

void UINavigationButton::drawRect(CGRect)
{
    Ref<UIBarButtonItem> item = m_item.lock();
    Ref<UIColor> color = isEnabled() ? UIControlDrawing::tintColor() : UIColor::colorWithWhite(0.7, 1);
    if (isHighlighted())
        color = color->colorWithAlphaComponent(0.3);
    UIControlDrawing::drawCenteredText(title(), bounds(), color.get(), 17, item && item->style() == UIBarButtonItemStyleDone);
}

void UINavigationButton::describe(objc::ClassBuilder<UINavigationButton>& b)
{
    b.getter<&UINavigationButton::title>("title");
    b.method<&UINavigationButton::itemTapped>("itemTapped");
}
