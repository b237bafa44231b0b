/*
 * A plain view that is not opaque, so the cell's selection fill shows through.
 */
#include "UITableViewCellContentView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITableViewCellContentView)

UITableViewCellContentView::UITableViewCellContentView(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
}
