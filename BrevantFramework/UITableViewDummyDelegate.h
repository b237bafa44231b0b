#pragma once

#include "NSObject.h"

// A delegate with empty methods, for a table view that has none, so the
// recording hooks have a class to live in.
class UITableViewDummyDelegate : public NSObject {
    OBJC_CLASS(UITableViewDummyDelegate, NSObject)
public:
    UITableViewDummyDelegate() = default;

    void tableViewDidSelectRowAtIndexPath(NSObject*, NSObject*) { }
    void scrollViewWillBeginDragging(NSObject*) { }
    void scrollViewDidEndDragging(NSObject*, bool) { }
    void scrollViewDidEndDecelerating(NSObject*) { }

    static void describe(objc::ClassBuilder<UITableViewDummyDelegate>& builder);
};
