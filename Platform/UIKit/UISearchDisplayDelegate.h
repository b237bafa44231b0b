/*
 * Declares what a search display controller tells and asks its delegate, each method tied to its
 * optional selector in the Methods table. A search sends will-begin, did-begin, then a question
 * for each text or scope change, and finally will-end and did-end.
 */
#pragma once

#include "NSString.h"
#include "ProtocolTable.h"

class UISearchDisplayController;
class UITableView;

// A search display controller's news about the search and its questions
// before reloading the results; every method optional.
struct UISearchDisplayDelegate {
    OBJC_PROTOCOL(UISearchDisplayDelegate)
    virtual ~UISearchDisplayDelegate() = default;

    // The controller still reports itself inactive during will-begin and still active during
    // will-end; both did- messages come after the change.
    virtual void searchDisplayControllerWillBeginSearch(UISearchDisplayController*) { }
    virtual void searchDisplayControllerDidBeginSearch(UISearchDisplayController*) { }
    virtual void searchDisplayControllerWillEndSearch(UISearchDisplayController*) { }
    virtual void searchDisplayControllerDidEndSearch(UISearchDisplayController*) { }
    // Sent once per table, when it is first asked for, which may be before any search.
    virtual void searchDisplayControllerDidLoadSearchResultsTableView(UISearchDisplayController*, UITableView*) { }
    // Returning false keeps the current rows, for instance while results are still being fetched;
    // the delegate then reloads the table itself.
    virtual bool shouldReloadTableForSearchString(UISearchDisplayController*, NSString*) { return true; }
    virtual bool shouldReloadTableForSearchScope(UISearchDisplayController*, NSInteger) { return true; }

    using Self = UISearchDisplayDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::searchDisplayControllerWillBeginSearch, "searchDisplayControllerWillBeginSearch:">,
        objc::Optional<&Self::searchDisplayControllerDidBeginSearch, "searchDisplayControllerDidBeginSearch:">,
        objc::Optional<&Self::searchDisplayControllerWillEndSearch, "searchDisplayControllerWillEndSearch:">,
        objc::Optional<&Self::searchDisplayControllerDidEndSearch, "searchDisplayControllerDidEndSearch:">,
        objc::Optional<&Self::searchDisplayControllerDidLoadSearchResultsTableView, "searchDisplayController:didLoadSearchResultsTableView:">,
        objc::Optional<&Self::shouldReloadTableForSearchString, "searchDisplayController:shouldReloadTableForSearchString:">,
        objc::Optional<&Self::shouldReloadTableForSearchScope, "searchDisplayController:shouldReloadTableForSearchScope:">>;
};
