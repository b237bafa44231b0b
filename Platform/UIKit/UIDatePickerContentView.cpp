/*
 * Draws a wheel cell's title, reading the selected state from the superview at draw time instead
 * of storing it. A change of selection therefore shows only once the view is redrawn.
 */
#include "UIDatePickerContentView.h"

#include "ClassBuilder.h"
#include "UIControlDrawing.h"
#include "UIPickerTableViewCell.h"

OBJC_IMPLEMENT_CLASS(UIDatePickerContentView)

UIDatePickerContentView::UIDatePickerContentView(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
}

void UIDatePickerContentView::setTitle(const std::string& title)
{
    m_title = title;
    setNeedsDisplay();
}

void UIDatePickerContentView::drawRect(CGRect)
{
    // Outside a picker cell the cast gives null and the text is drawn as unselected.
    auto* cell = objc_cast<UIPickerTableViewCell>(superview());
    bool selected = cell && cell->isSelected();
    Ref<UIColor> color = selected ? UIColor::blackColor() : UIColor::colorWithWhite(0.6, 1);
    UIControlDrawing::drawCenteredText(m_title, CGRectInset(bounds(), 2, 0), color.get(), selected ? 20 : 17);
}

void UIDatePickerContentView::describe(objc::ClassBuilder<UIDatePickerContentView>& b)
{
    b.property<&UIDatePickerContentView::title, &UIDatePickerContentView::setTitle>("title");
}
