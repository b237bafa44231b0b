#pragma once

#include "NSObject.h"
#include "UISearchBarDelegate.h"

// A delegate with an empty method, for a search bar that has none, so the
// recording hooks have a class to live in.
class UISearchBarDummyDelegate : public NSObject, public UISearchBarDelegate {
    OBJC_CLASS(UISearchBarDummyDelegate, NSObject)
public:
    UISearchBarDummyDelegate() = default;

    void searchBarTextDidChange(UISearchBar*, NSString*) override { }

    static void describe(objc::ClassBuilder<UISearchBarDummyDelegate>& builder);
};
