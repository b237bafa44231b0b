#include "UIToolbarButton.h"

#include "ClassBuilder.h"
#include "UIBarButtonItem.h"
#include "UIControlDrawing.h"
#include "UIFont.h"
#include "UITextRendering.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIToolbarButton)

UIToolbarButton::UIToolbarButton(UIBarButtonItem* item)
    : m_item(item)
{
    setOpaque(false);
    addTarget(this, "itemTapped"_sel, UIControlEventTouchUpInside);
}

UIBarButtonItem* UIToolbarButton::item() const
{
    return m_item.lock().get();
}

std::string UIToolbarButton::title() const
{
    Ref<UIBarButtonItem> item = m_item.lock();
    return item ? item->title() : std::string();
}

CGFloat UIToolbarButton::preferredWidth() const
{
    Ref<UIBarButtonItem> item = m_item.lock();
    if (item && item->width() > 0)
        return item->width();
    Ref<UIFont> font = UIFont::systemFontOfSize(17);
    UITextStyle style { .font = font.get() };
    return std::max<CGFloat>(44, UITextSize(title(), style, CGSizeZero).width + 16);
}

void UIToolbarButton::drawRect(CGRect)
{
    Ref<UIBarButtonItem> item = m_item.lock();
    bool enabled = item && item->isEnabled() && isEnabled();
    Ref<UIColor> color = enabled ? UIControlDrawing::tintColor() : UIColor::colorWithWhite(0.7, 1);
    if (isHighlighted())
        color = color->colorWithAlphaComponent(0.3);
    UIControlDrawing::drawCenteredText(title(), bounds(), color.get(), 17, item && item->style() == UIBarButtonItemStyleDone);
}

void UIToolbarButton::itemTapped()
{
    if (Ref<UIBarButtonItem> item = m_item.lock())
        item->performAction();
}

void UIToolbarButton::describe(objc::ClassBuilder<UIToolbarButton>& b)
{
    b.getter<&UIToolbarButton::title>("title");
    b.method<&UIToolbarButton::itemTapped>("itemTapped");
}
