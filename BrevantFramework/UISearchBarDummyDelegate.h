#pragma once

#include "NSObject.h"

// A delegate with an empty method, for a search bar that has none, so the
// recording hooks have a class to live in.
class UISearchBarDummyDelegate : public NSObject {
    OBJC_CLASS(UISearchBarDummyDelegate, NSObject)
public:
    UISearchBarDummyDelegate() = default;

    void searchBarTextDidChange(NSObject*, NSObject*) { }

    static void describe(objc::ClassBuilder<UISearchBarDummyDelegate>& builder);
};
