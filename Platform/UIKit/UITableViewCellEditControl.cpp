/*
 * Draws a round minus or plus and reports a tap to the table, which decides what follows. The cell
 * chooses the kind through setInsert.
 */
#include "UITableViewCellEditControl.h"
#include "ClassBuilder.h"

#include "UIBezierPath.h"
#include "UIGraphics.h"
#include "UITableView.h"
#include "UITableViewCell.h"

OBJC_IMPLEMENT_CLASS(UITableViewCellEditControl)

UITableViewCellEditControl::UITableViewCellEditControl(CGRect frame)
    : UIControl(frame)
{
    setOpaque(false);
}

void UITableViewCellEditControl::setInsert(bool insert)
{
    m_insert = insert;
    setNeedsDisplay();
}

void UITableViewCellEditControl::endTrackingWithTouch(UITouch*, UIEvent*)
{
    if (!isTouchInside())
        return;
    // Expects the cell as direct parent, which is where updateControls adds this control; with
    // another parent, the tap is ignored.
    auto* cell = objc_cast<UITableViewCell>(superview());
    if (UITableView* table = cell ? cell->tableView() : nullptr)
        table->editControlTapped(cell);
}

void UITableViewCellEditControl::drawRect(CGRect)
{
    CGRect box = bounds();
    CGPoint centre { CGRectGetMidX(box), CGRectGetMidY(box) };
    CGRect disc = CGRectMake(centre.x - 11, centre.y - 11, 22, 22);
    (m_insert ? UIColor::colorWithRed(0.2, 0.75, 0.3, 1) : UIColor::colorWithRed(0.95, 0.2, 0.2, 1))->setFill();
    UIBezierPath::bezierPathWithOvalInRect(disc)->fill();
    UIColor::whiteColor()->setFill();
    // The 12 by 3 bar alone is the minus; the same bar turned upright, added for insert, makes the
    // plus.
    UIRectFill(CGRectMake(centre.x - 6, centre.y - 1.5, 12, 3));
    if (m_insert)
        UIRectFill(CGRectMake(centre.x - 1.5, centre.y - 6, 3, 12));
}
