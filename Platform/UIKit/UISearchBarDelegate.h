/*
 * Pairs each message a search bar sends its delegate with a C++ virtual method, so that C++ code
 * can override the method while the runtime knows it by its selector. The Methods table makes the
 * pairing and marks every entry optional. The defaults let an implementer override just what it
 * needs: questions answer yes and news is ignored. UISearchDisplayController is one such
 * implementer.
 */
#pragma once

#include "NSRange.h"
#include "NSString.h"
#include "ProtocolTable.h"

class UISearchBar;

// A search bar's questions and news about editing and its buttons; every
// method optional.
struct UISearchBarDelegate {
    OBJC_PROTOCOL(UISearchBarDelegate)
    virtual ~UISearchBarDelegate() = default;

    // The methods returning bool are asked before the act and can refuse it; those returning void
    // report it.
    virtual bool searchBarShouldBeginEditing(UISearchBar*) { return true; }
    virtual void searchBarTextDidBeginEditing(UISearchBar*) { }
    virtual bool searchBarShouldEndEditing(UISearchBar*) { return true; }
    virtual void searchBarTextDidEndEditing(UISearchBar*) { }
    virtual void searchBarTextDidChange(UISearchBar*, NSString*) { }
    virtual bool searchBarShouldChangeTextInRange(UISearchBar*, NSRange, NSString*) { return true; }
    virtual void searchBarSearchButtonClicked(UISearchBar*) { }
    virtual void searchBarCancelButtonClicked(UISearchBar*) { }
    virtual void searchBarBookmarkButtonClicked(UISearchBar*) { }
    virtual void searchBarResultsListButtonClicked(UISearchBar*) { }
    // A method added here also needs its row in Methods. The selector takes one colon per
    // argument: searchBar:selectedScopeButtonIndexDidChange: has two, for the bar and the index.
    virtual void searchBarSelectedScopeButtonIndexDidChange(UISearchBar*, NSInteger) { }

    using Self = UISearchBarDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::searchBarShouldBeginEditing, "searchBarShouldBeginEditing:">,
        objc::Optional<&Self::searchBarTextDidBeginEditing, "searchBarTextDidBeginEditing:">,
        objc::Optional<&Self::searchBarShouldEndEditing, "searchBarShouldEndEditing:">,
        objc::Optional<&Self::searchBarTextDidEndEditing, "searchBarTextDidEndEditing:">,
        objc::Optional<&Self::searchBarTextDidChange, "searchBar:textDidChange:">,
        objc::Optional<&Self::searchBarShouldChangeTextInRange, "searchBar:shouldChangeTextInRange:replacementText:">,
        objc::Optional<&Self::searchBarSearchButtonClicked, "searchBarSearchButtonClicked:">,
        objc::Optional<&Self::searchBarCancelButtonClicked, "searchBarCancelButtonClicked:">,
        objc::Optional<&Self::searchBarBookmarkButtonClicked, "searchBarBookmarkButtonClicked:">,
        objc::Optional<&Self::searchBarResultsListButtonClicked, "searchBarResultsListButtonClicked:">,
        objc::Optional<&Self::searchBarSelectedScopeButtonIndexDidChange, "searchBar:selectedScopeButtonIndexDidChange:">>;
};
