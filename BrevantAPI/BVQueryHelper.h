#pragma once

#include "UIView.h"

#include <string_view>

// Finds a view again from the element identifier the element tree handed out
// (the view's address as "%p" text). Main thread only.
class BVQueryHelper : public NSObject {
    OBJC_CLASS(BVQueryHelper, NSObject)
public:
    // Searches the windows of windowsWithKeyWindow in order; the first match
    // wins. Non-recordable subtrees are not entered. A stale identifier finds
    // nothing, or whatever view now has that address.
    static UIView* findViewWithIdentifier(std::string_view identifier);
    static UIView* traverseView(UIView* view, std::string_view identifier);

    static void describe(objc::ClassBuilder<BVQueryHelper>& builder);
};
