#pragma once

#include "NSObject.h"
#include "UIKitTypes.h"
#include "UISearchBarDelegate.h"

class UISearchBar;
class UITableView;
class UIView;
class UIViewController;

// Runs a search from a search bar over a view controller's content. It is
// the bar's delegate: editing in the bar makes the search active (the bar
// shows its cancel button), and while active every change of the bar's text
// or scope asks the delegate
// (searchDisplayController:shouldReloadTableForSearchString: or
// ...ForSearchScope:, YES when not answered) whether the results table
// reloads. The results table lies over the content below the bar while
// there is search text; cancel clears the text and ends the search. The
// contents controller holds the search display controller; it holds neither
// the contents controller nor its delegates.
class UISearchDisplayController : public NSObject, public UISearchBarDelegate {
    OBJC_CLASS(UISearchDisplayController, NSObject)
public:
    UISearchDisplayController() = default;
    UISearchDisplayController(UISearchBar* searchBar, UIViewController* contentsController);
    ~UISearchDisplayController() override;

    UISearchBar* searchBar() const { return m_searchBar.get(); }
    UIViewController* searchContentsController() const { return m_contentsController.lock().get(); }
    // Made on first use; its data source and delegate are the ones set here.
    UITableView* searchResultsTableView();

    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate);
    NSObject* searchResultsDataSource() const { return m_resultsDataSource.lock().get(); }
    void setSearchResultsDataSource(NSObject* dataSource);
    NSObject* searchResultsDelegate() const { return m_resultsDelegate.lock().get(); }
    void setSearchResultsDelegate(NSObject* delegate);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Sent through the runtime.
    void setActive(bool active, bool animated);
    void setActiveImpl(bool active, bool animated);
    // Whether the results table is on screen now.
    bool isShowingResults() const;

    // The bar's delegate methods.
    void searchBarTextDidBeginEditing(UISearchBar* bar) override;
    void searchBarTextDidChange(UISearchBar* bar, NSString* text) override;
    void searchBarSelectedScopeButtonIndexDidChange(UISearchBar* bar, NSInteger scope) override;
    void searchBarSearchButtonClicked(UISearchBar* bar) override;
    void searchBarCancelButtonClicked(UISearchBar* bar) override;

    static void describe(objc::ClassBuilder<UISearchDisplayController>& builder);

private:
    void reloadIf(bool reload);
    void updateResultsTable();
    UIView* contentsView() const;

    Ref<UISearchBar> m_searchBar;
    WeakPtr<UIViewController> m_contentsController;
    Ref<UITableView> m_resultsTable;
    WeakPtr<NSObject> m_delegate;
    WeakPtr<NSObject> m_resultsDataSource;
    WeakPtr<NSObject> m_resultsDelegate;
    bool m_active { false };
    // Whether the contents scrolled before the search turned it off.
    bool m_contentsScrolled { false };
};
