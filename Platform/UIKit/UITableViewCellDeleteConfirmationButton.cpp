/*
 * Draws the delete title and, on a touch that ends inside, tells the table that the deletion of
 * the enclosing cell was confirmed.
 */
#include "UITableViewCellDeleteConfirmationButton.h"
#include "ClassBuilder.h"

#include "UIFont.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITextRendering.h"

OBJC_IMPLEMENT_CLASS(UITableViewCellDeleteConfirmationButton)

UITableViewCellDeleteConfirmationButton::UITableViewCellDeleteConfirmationButton(CGRect frame)
    : UIControl(frame)
{
    setOpaque(false);
}

void UITableViewCellDeleteConfirmationButton::endTrackingWithTouch(UITouch*, UIEvent*)
{
    if (!isTouchInside())
        return;
    UITableViewCell* cell = nullptr;
    // Climbs the parents because the button sits inside the confirmation band, not directly in the
    // cell. Without a cell or table above it, the tap does nothing.
    for (UIView* view = superview(); view && !cell; view = view->superview())
        cell = objc_cast<UITableViewCell>(view);
    if (UITableView* table = cell ? cell->tableView() : nullptr)
        table->deleteConfirmed(cell);
}

void UITableViewCellDeleteConfirmationButton::drawRect(CGRect)
{
    CGRect box = bounds();
    UITextStyle style { .font = UIFont::systemFontOfSize(16), .color = UIColor::whiteColor()->CGColor(), .alignment = NSTextAlignmentCenter };
    CGSize size = UITextSize(m_title, style, CGSizeZero);
    // The rectangle is centred by height; the style's alignment centres the text across.
    UITextDrawInRect(m_title, CGRectMake(box.origin.x, CGRectGetMidY(box) - size.height / 2, box.size.width, size.height), style);
}
