/*
 * Paints a red band and fills it with the button that takes the confirming tap.
 */
#include "UITableViewCellDeleteConfirmationControl.h"
#include "ClassBuilder.h"

#include "UITableViewCellDeleteConfirmationButton.h"

OBJC_IMPLEMENT_CLASS(UITableViewCellDeleteConfirmationControl)

UITableViewCellDeleteConfirmationControl::UITableViewCellDeleteConfirmationControl(CGRect frame)
    : UIControl(frame)
    , m_button(make<UITableViewCellDeleteConfirmationButton>())
{
    setBackgroundColor(UIColor::colorWithRed(1, 0.23, 0.19, 1).get());
    addSubview(m_button.get());
    // Places the button at once for the frame given; later size changes come through the same
    // method.
    layoutSubviews();
}

UITableViewCellDeleteConfirmationControl::~UITableViewCellDeleteConfirmationControl() = default;

void UITableViewCellDeleteConfirmationControl::layoutSubviews()
{
    // The button covers the whole band, so a tap anywhere on it counts.
    m_button->setFrame({ CGPointZero, bounds().size });
}
