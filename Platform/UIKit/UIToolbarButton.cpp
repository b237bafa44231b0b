/*
 * Shows a bar button item as a tappable label. The item is held weakly, so each use locks it
 * first, and a button whose item is gone has no title and is drawn disabled. Changes to the item
 * come in through itemChanged, which renews font, text, color and layout, while enabled and
 * highlighted changes just recolor.
 */
#include "UIToolbarButton.h"

#include "ClassBuilder.h"
#include "UIBarButtonItem.h"
#include "UIControlDrawing.h"
#include "UIFont.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIToolbarButton)

UIToolbarButton::UIToolbarButton(UIBarButtonItem* item)
    : m_item(item)
    , m_label(UIControlDrawing::makeBarTitleLabel(17))
{
    setOpaque(false);
    addSubview(m_label.get());
    addTarget(this, "itemTapped"_sel, UIControlEventTouchUpInside);
    itemChanged();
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

void UIToolbarButton::itemChanged()
{
    Ref<UIBarButtonItem> item = m_item.lock();
    bool done = item && item->style() == UIBarButtonItemStyleDone;
    m_label->setFont((done ? UIFont::boldSystemFontOfSize(17) : UIFont::systemFontOfSize(17)).get());
    m_label->setText(title());
    updateColor();
    setNeedsLayout();
}

void UIToolbarButton::setEnabled(bool enabled)
{
    UIControl::setEnabled(enabled);
    updateColor();
}

void UIToolbarButton::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    updateColor();
}

void UIToolbarButton::updateColor()
{
    Ref<UIBarButtonItem> item = m_item.lock();
    bool enabled = item && item->isEnabled() && isEnabled();
    m_label->setTextColor(UIControlDrawing::barItemColor(enabled, isHighlighted()).get());
}

CGFloat UIToolbarButton::preferredWidth() const
{
    Ref<UIBarButtonItem> item = m_item.lock();
    if (item && item->width() > 0)
        return item->width();
    // A title 20 points wide gives 36 and is raised to 44; one 60 wide gives 76. Of the 16 extra
    // points, layoutSubviews takes 4 on either side as insets.
    return std::max<CGFloat>(44, m_label->sizeThatFits(CGSizeZero).width + 16);
}

void UIToolbarButton::layoutSubviews()
{
    m_label->setFrame(CGRectInset(bounds(), 4, 0));
}

void UIToolbarButton::itemTapped()
{
    // The strong reference keeps the item alive while its action runs, even if the action drops it
    // elsewhere.
    if (Ref<UIBarButtonItem> item = m_item.lock())
        item->performAction();
}

void UIToolbarButton::describe(objc::ClassBuilder<UIToolbarButton>& b)
{
    b.getter<&UIToolbarButton::title>("title");
    b.getter<&UIToolbarButton::titleLabel>("titleLabel");
    b.method<&UIToolbarButton::itemTapped>("itemTapped");
}
