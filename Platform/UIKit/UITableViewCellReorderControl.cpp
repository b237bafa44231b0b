/*
 * Turns touches on the grip into reorder calls on the table and draws the grip's three lines. A
 * drag begins with the cell and touch, continues with touch moves, and ends with a flag that tells
 * a cancel from a normal finish. The control keeps no drag state of its own.
 */
#include "UITableViewCellReorderControl.h"
#include "ClassBuilder.h"

#include "UIGraphics.h"
#include "UITableView.h"
#include "UITableViewCell.h"
#include "UITouch.h"

OBJC_IMPLEMENT_CLASS(UITableViewCellReorderControl)

namespace {

// Finds the table through the direct parent and also hands back the cell, which is set to null
// when the parent is not one.
UITableView* tableOf(UIView* control, UITableViewCell** cell)
{
    *cell = objc_cast<UITableViewCell>(control->superview());
    return *cell ? (*cell)->tableView() : nullptr;
}

}

UITableViewCellReorderControl::UITableViewCellReorderControl(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
}

void UITableViewCellReorderControl::touchesBeganImpl(NSArray* touches, UIEvent*)
{
    UITableViewCell* cell = nullptr;
    auto* touch = objc_cast<UITouch>(touches->firstObject());
    if (UITableView* table = tableOf(this, &cell); table && touch)
        table->beginReorder(cell, touch);
}

void UITableViewCellReorderControl::touchesMovedImpl(NSArray* touches, UIEvent*)
{
    UITableViewCell* cell = nullptr;
    auto* touch = objc_cast<UITouch>(touches->firstObject());
    if (UITableView* table = tableOf(this, &cell); table && touch)
        table->continueReorder(touch);
}

void UITableViewCellReorderControl::touchesEndedImpl(NSArray* touches, UIEvent*)
{
    UITableViewCell* cell = nullptr;
    auto* touch = objc_cast<UITouch>(touches->firstObject());
    if (UITableView* table = tableOf(this, &cell); table && touch)
        table->endReorder(touch, false);
}

void UITableViewCellReorderControl::touchesCancelledImpl(NSArray* touches, UIEvent*)
{
    UITableViewCell* cell = nullptr;
    auto* touch = objc_cast<UITouch>(touches->firstObject());
    // Unlike the other handlers, this does not require a touch: the table is told of the cancel
    // even when touch is null.
    if (UITableView* table = tableOf(this, &cell); table)
        table->endReorder(touch, true);
}

void UITableViewCellReorderControl::drawRect(CGRect)
{
    CGRect box = bounds();
    UIColor::colorWithWhite(0.6, 1)->setFill();
    CGFloat midY = CGRectGetMidY(box), midX = CGRectGetMidX(box);
    // Gives bars two points high, starting at 6 above, 1 above and 4 below the middle, so they are
    // centred 5 points apart.
    for (int line = -1; line <= 1; ++line)
        UIRectFill(CGRectMake(midX - 9, midY + line * 5 - 1, 18, 2));
}
