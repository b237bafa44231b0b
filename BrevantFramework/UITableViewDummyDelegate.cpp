/*
 * Registers the dummy delegate as an adopter of the table-view delegate protocol, naming one
 * selection method and three that come from the scroll-view delegate.
 */
#include "UITableViewDummyDelegate.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UITableView.h"

OBJC_IMPLEMENT_CLASS(UITableViewDummyDelegate)

void UITableViewDummyDelegate::describe(objc::ClassBuilder<UITableViewDummyDelegate>& b)
{
    using Scroll = UIScrollViewDelegate;
    objc::adoptProtocol<UITableViewDelegate, &UITableViewDelegate::tableViewDidSelectRowAtIndexPath, &Scroll::scrollViewWillBeginDragging, &Scroll::scrollViewDidEndDragging,
        &Scroll::scrollViewDidEndDecelerating>(b);
}
