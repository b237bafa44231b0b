/*
 * Registers the content view's class and makes the view non-opaque, so what lies behind it can
 * show through.
 */
#include "UITableViewHeaderFooterContentView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITableViewHeaderFooterContentView)

UITableViewHeaderFooterContentView::UITableViewHeaderFooterContentView(CGRect frame)
    : UIView(frame)
{
    setOpaque(false);
}
