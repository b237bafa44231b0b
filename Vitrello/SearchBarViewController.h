#pragma once

#include "UITableView.h"
#include "UITableViewDataSource.h"
#include "UITableViewDelegate.h"
#include "UIViewController.h"

#include <string>
#include <vector>

// "UISearchBar": a table of constellations under a search bar; while text
// is typed, the results table lists the names that begin with it, case and
// accents aside.
class SearchBarViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
    OBJC_CLASS(SearchBarViewController, UIViewController)
public:
    explicit SearchBarViewController(std::string nibName = {});
    ~SearchBarViewController() override;

    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;

    bool shouldReloadTableForSearchString(NSObject* controller, NSString* searchString);
    NSInteger tableViewNumberOfRowsInSection(UITableView* tableView, NSInteger section) override;
    Ref<NSObject> tableViewCellForRowAtIndexPath(UITableView* tableView, NSIndexPath* indexPath) override;

    // The items that begin with `search`, ignoring case and diacritics, in their order.
    static std::vector<std::string> itemsBeginningWith(const std::vector<std::string>& items, const std::string& search);

    static void describe(objc::ClassBuilder<SearchBarViewController>& builder);

private:
    const std::vector<std::string>& listFor(NSObject* tableView) const;

    Ref<UITableView> m_tableView;
    std::vector<std::string> m_items;
    std::vector<std::string> m_searchedItems;
};
