#pragma once

#include "NSObject.h"
#include "UITableViewDelegate.h"

// A delegate with empty methods, for a table view that has none, so the
// recording hooks have a class to live in.
class UITableViewDummyDelegate : public NSObject, public UITableViewDelegate {
    OBJC_CLASS(UITableViewDummyDelegate, NSObject)
public:
    UITableViewDummyDelegate() = default;

    void tableViewDidSelectRowAtIndexPath(UITableView*, NSIndexPath*) override { }
    void scrollViewWillBeginDragging(UIScrollView*) override { }
    void scrollViewDidEndDragging(UIScrollView*, bool) override { }
    void scrollViewDidEndDecelerating(UIScrollView*) override { }

    static void describe(objc::ClassBuilder<UITableViewDummyDelegate>& builder);
};
