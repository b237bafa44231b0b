/*
 * Shows one picker row as centred text, or gives its whole area to a content view, in which case
 * no text is drawn. The setters store state and ask for a redraw or a layout; drawRect and
 * layoutSubviews act on that state later.
 */
#include "UIPickerTableViewCell.h"

#include "ClassBuilder.h"
#include "UIControlDrawing.h"

OBJC_IMPLEMENT_CLASS(UIPickerTableViewCell)

UIPickerTableViewCell::UIPickerTableViewCell(CGRect frame)
    : UIView(frame)
{
    // drawRect paints nothing but text, so what lies behind the cell has to show through.
    setOpaque(false);
}

void UIPickerTableViewCell::setTitle(const std::string& title)
{
    m_title = title;
    setNeedsDisplay();
}

void UIPickerTableViewCell::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsDisplay();
    if (m_contentView)
        m_contentView->setNeedsDisplay();
}

void UIPickerTableViewCell::setContentView(UIView* view)
{
    // Setting the same view again stops here, so it is not taken out of the tree and added back.
    if (m_contentView == view)
        return;
    if (m_contentView)
        m_contentView->removeFromSuperview();
    m_contentView = view;
    if (view) {
        addSubview(view);
        setNeedsLayout();
    }
}

void UIPickerTableViewCell::layoutSubviews()
{
    if (m_contentView)
        m_contentView->setFrame(bounds());
}

void UIPickerTableViewCell::drawRect(CGRect)
{
    if (m_contentView)
        return;
    Ref<UIColor> color = m_selected ? UIColor::blackColor() : UIColor::colorWithWhite(0.6, 1);
    UIControlDrawing::drawCenteredText(m_title, CGRectInset(bounds(), 4, 0), color.get(), m_selected ? 21 : 18);
}

void UIPickerTableViewCell::describe(objc::ClassBuilder<UIPickerTableViewCell>& b)
{
    b.property<&UIPickerTableViewCell::title, &UIPickerTableViewCell::setTitle>("title");
    b.property<&UIPickerTableViewCell::isSelected, &UIPickerTableViewCell::setSelected>("selected", { .getter = "isSelected" });
}
