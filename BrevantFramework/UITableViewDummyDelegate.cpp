#include "UITableViewDummyDelegate.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UITableViewDummyDelegate)

void UITableViewDummyDelegate::describe(objc::ClassBuilder<UITableViewDummyDelegate>& b)
{
    b.adoptsProtocol("UITableViewDelegate");
    b.method<&UITableViewDummyDelegate::tableViewDidSelectRowAtIndexPath>("tableView:didSelectRowAtIndexPath:");
    b.method<&UITableViewDummyDelegate::scrollViewWillBeginDragging>("scrollViewWillBeginDragging:");
    b.method<&UITableViewDummyDelegate::scrollViewDidEndDragging>("scrollViewDidEndDragging:willDecelerate:");
    b.method<&UITableViewDummyDelegate::scrollViewDidEndDecelerating>("scrollViewDidEndDecelerating:");
}
