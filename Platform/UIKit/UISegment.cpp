/*
 * Draws one cell of a segmented control from flags that its owner sets. Most setters store a value
 * and ask for a redraw, and drawRect later turns the flags into colours. The width is only stored,
 * because the control reads it when it lays out its segments.
 */
#include "UISegment.h"

#include "ClassBuilder.h"
#include "UIControlDrawing.h"

OBJC_IMPLEMENT_CLASS(UISegment)

UISegment::UISegment(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
    // A hit test finds the control, which tracks the touch itself.
    setUserInteractionEnabled(false);
}

void UISegment::setTitle(const std::string& title)
{
    m_title = title;
    setNeedsDisplay();
}

void UISegment::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
}

void UISegment::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UISegment::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void UISegment::setWidth(CGFloat width)
{
    m_width = width;
}

void UISegment::drawRect(CGRect)
{
    Ref<UIColor> tint = UIControlDrawing::tintColor();
    // Selection wins over the highlight, so a segment with both flags gets the solid fill.
    if (m_selected)
        UIControlDrawing::fillRoundedRect(bounds(), 0, tint.get());
    else if (m_highlighted)
        UIControlDrawing::fillRoundedRect(bounds(), 0, tint->colorWithAlphaComponent(0.15).get());
    // White stands out on the solid fill, and it is chosen before the enabled flag is read: grey
    // marks only a disabled segment that is not selected.
    Ref<UIColor> text = m_selected ? UIColor::whiteColor() : m_enabled ? tint : UIColor::colorWithWhite(0.7, 1);
    UIControlDrawing::drawCenteredText(m_title, CGRectInset(bounds(), 4, 0), text.get(), 13);
}

void UISegment::describe(objc::ClassBuilder<UISegment>& b)
{
    b.property<&UISegment::title, &UISegment::setTitle>("title");
    b.property<&UISegment::isSelected, &UISegment::setSelected>("selected", { .getter = "isSelected" });
    b.property<&UISegment::isHighlighted, &UISegment::setHighlighted>("highlighted", { .getter = "isHighlighted" });
    b.property<&UISegment::isEnabled, &UISegment::setEnabled>("enabled", { .getter = "isEnabled" });
}
