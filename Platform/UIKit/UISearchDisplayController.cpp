/*
 * Turns a search bar's delegate messages into a running search with a results table over the
 * contents. Beginning to edit and cancelling both go through setActive, which sends a runtime
 * message that lands in setActiveImpl; text and scope changes ask the delegate and then go to
 * reloadIf. Both paths meet in updateResultsTable, which alone decides whether the table is shown
 * and where. m_active gates them all, so the point at which setActiveImpl flips it matters.
 */
#include "UISearchDisplayController.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "ProtocolSend.h"
#include "UISearchDisplayDelegate.h"
#include "UISearchBar.h"
#include "UITableView.h"
#include "UIViewController.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UISearchDisplayController)
OBJC_IMPLEMENT_PROTOCOL("UISearchDisplayDelegate")

UISearchDisplayController::UISearchDisplayController(UISearchBar* searchBar, UIViewController* contentsController)
    : m_searchBar(searchBar)
    , m_contentsController(contentsController)
{
    // Without a bar the controller can still be made, but setActiveImpl then does nothing.
    if (m_searchBar)
        m_searchBar->setDelegate(this);
    if (contentsController)
        contentsController->setSearchDisplayController(this);
}

UISearchDisplayController::~UISearchDisplayController()
{
    // The bar does not hold its delegate; it must not keep asking a freed one.
    if (m_searchBar && m_searchBar->delegate() == this)
        m_searchBar->setDelegateImpl(nullptr);
    // A superview holds its subviews, so dropping the reference here would not take the table off
    // screen.
    if (m_resultsTable)
        m_resultsTable->removeFromSuperview();
}

UITableView* UISearchDisplayController::searchResultsTableView()
{
    // The member is set before the delegate hears of the table, so a delegate that asks for the
    // table in that call gets this one rather than making a second.
    if (!m_resultsTable) {
        m_resultsTable = make<UITableView>(CGRectZero, UITableViewStylePlain);
        m_resultsTable->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        m_resultsTable->setDataSource(searchResultsDataSource());
        m_resultsTable->setDelegate(searchResultsDelegate());
        objc::send<&UISearchDisplayDelegate::searchDisplayControllerDidLoadSearchResultsTableView>(delegate(), this, m_resultsTable);
    }
    return m_resultsTable.get();
}

void UISearchDisplayController::setDelegate(NSObject* delegate)
{
    m_delegate = delegate;
}

void UISearchDisplayController::setSearchResultsDataSource(NSObject* dataSource)
{
    // Kept even when there is no table yet; searchResultsTableView hands it over when it makes
    // one.
    m_resultsDataSource = dataSource;
    if (m_resultsTable)
        m_resultsTable->setDataSource(dataSource);
}

void UISearchDisplayController::setSearchResultsDelegate(NSObject* delegate)
{
    m_resultsDelegate = delegate;
    if (m_resultsTable)
        m_resultsTable->setDelegate(delegate);
}

void UISearchDisplayController::setActive(bool active)
{
    setActive(active, false);
}

void UISearchDisplayController::setActive(bool active, bool animated)
{
    // Going through the selector lets a subclass's override of setActive:animated: run.
    msgSend(this, "setActive:animated:"_sel, active, animated);
}

UIView* UISearchDisplayController::contentsView() const
{
    UIViewController* controller = searchContentsController();
    // Asking an unloaded controller for its view would load it.
    return controller && controller->isViewLoaded() ? controller->view() : nullptr;
}

void UISearchDisplayController::setActiveImpl(bool active, bool animated)
{
    // Stops re-entry too: making the bar first responder below starts editing, which calls
    // setActive(true, true) again while m_active is already true.
    if (active == m_active || !m_searchBar)
        return;
    // Delegate calls below may release the last outside reference to the controller, whose members
    // are still used after them.
    KeepAlive keep(this);
    Ref<UISearchBar> bar(m_searchBar);
    // Null unless the contents view is itself a scroll view, such as a table.
    auto* contentsScroller = objc_cast<UIScrollView>(contentsView());
    if (active) {
        objc::send<&UISearchDisplayDelegate::searchDisplayControllerWillBeginSearch>(delegate(), this);
        m_active = true;
        bar->setShowsCancelButtonAnimated(true, animated);
        // A bar scrolled out of sight comes back into view, and the contents
        // stay put under the results while the search runs.
        for (UIView* up = bar->superview(); up; up = up->superview()) {
            // Only the nearest enclosing scroll view is moved.
            if (auto* scroller = objc_cast<UIScrollView>(up)) {
                scroller->scrollRectToVisible(bar->convertRectToView(bar->bounds(), scroller), false);
                break;
            }
        }
        if (contentsScroller) {
            // Remembered so that contents which did not scroll before the search do not start to
            // after it.
            m_contentsScrolled = contentsScroller->isScrollEnabled();
            contentsScroller->setScrollEnabled(false);
        }
        // A search begun by tapping the field already has focus; one begun from code does not.
        if (!bar->searchField()->isFirstResponder())
            bar->becomeFirstResponder();
        updateResultsTable();
        objc::send<&UISearchDisplayDelegate::searchDisplayControllerDidBeginSearch>(delegate(), this);
    } else {
        objc::send<&UISearchDisplayDelegate::searchDisplayControllerWillEndSearch>(delegate(), this);
        // Cleared before the text is, because setText reports back to searchBarTextDidChange,
        // which must not ask the delegate about a search that is ending.
        m_active = false;
        bar->setText(nullptr);
        bar->resignFirstResponder();
        bar->setShowsCancelButtonAnimated(false, animated);
        if (contentsScroller && m_contentsScrolled)
            contentsScroller->setScrollEnabled(true);
        m_contentsScrolled = false;
        // With m_active false this takes the table down but keeps it for the next search.
        updateResultsTable();
        objc::send<&UISearchDisplayDelegate::searchDisplayControllerDidEndSearch>(delegate(), this);
    }
}

bool UISearchDisplayController::isShowingResults() const
{
    return m_resultsTable && m_resultsTable->superview() && !m_resultsTable->isHidden();
}

// The results cover the visible contents below the bar. They go beside the
// contents view rather than into it, so that a table's own subviews (cells,
// floating section headers) never come up over them.
void UISearchDisplayController::updateResultsTable()
{
    UIView* view = contentsView();
    // Any character counts as search text, even a single space.
    bool show = m_active && view && m_searchBar && !m_searchBar->text()->UTF8String().empty();
    if (!show) {
        if (m_resultsTable && m_resultsTable->superview())
            m_resultsTable->removeFromSuperview();
        return;
    }
    UITableView* table = searchResultsTableView();
    // A contents view with no superview has to host the table itself.
    UIView* host = view->superview() ? view->superview() : view;
    // A scroll view's bounds origin is its scroll offset, so this is the part now visible.
    CGRect area = view->bounds();
    CGFloat top = CGRectGetMinY(area);
    // A bar outside the contents view takes no room from it, so the results cover the whole area.
    if (m_searchBar->isDescendantOfView(view)) {
        CGFloat barBottom = CGRectGetMaxY(m_searchBar->convertRectToView(m_searchBar->bounds(), view));
        // With bounds at y 100 and height 416, a bar ending at 144 gives top 144 and a table 372
        // high. A bar scrolled away, ending at 44, is clamped to 100, and the table gets all 416.
        top = std::clamp(barBottom, CGRectGetMinY(area), CGRectGetMaxY(area));
    }
    CGRect region = CGRectMake(area.origin.x, top, area.size.width, CGRectGetMaxY(area) - top);
    table->setFrame(host == view ? region : view->convertRectToView(region, host));
    if (table->superview() != host)
        host->addSubview(table);
    else
        host->bringSubviewToFront(table);
}

void UISearchDisplayController::reloadIf(bool reload)
{
    // Tested again after the callers' own check, since the delegate may have ended the search
    // while answering.
    if (!m_active)
        return;
    // Done whatever the delegate answered: a no keeps the old rows, but the table still appears or
    // goes with the text.
    updateResultsTable();
    if (reload && m_resultsTable)
        m_resultsTable->reloadData();
}

void UISearchDisplayController::searchBarTextDidBeginEditing(UISearchBar*)
{
    setActive(true, true);
}

void UISearchDisplayController::searchBarTextDidChange(UISearchBar*, NSString* text)
{
    if (!m_active)
        return;
    KeepAlive keep(this);
    // The delegate gets an empty string rather than nil, held until it has answered.
    Ref<NSString> searchString(text ? Ref<NSString>(text) : NSString::create(""));
    reloadIf(objc::sendOr<&UISearchDisplayDelegate::shouldReloadTableForSearchString>(true, delegate(), this, searchString));
}

void UISearchDisplayController::searchBarSelectedScopeButtonIndexDidChange(UISearchBar*, NSInteger scope)
{
    if (!m_active)
        return;
    KeepAlive keep(this);
    reloadIf(objc::sendOr<&UISearchDisplayDelegate::shouldReloadTableForSearchScope>(true, delegate(), this, scope));
}

void UISearchDisplayController::searchBarSearchButtonClicked(UISearchBar*)
{
    // The keyboard goes away; the results stay.
    if (m_searchBar)
        Ref<UISearchBar>(m_searchBar)->resignFirstResponder();
}

void UISearchDisplayController::searchBarCancelButtonClicked(UISearchBar*)
{
    setActive(false, true);
}

namespace {

using SetActive = void (UISearchDisplayController::*)(bool);
// Reading the property from the runtime also makes the table on first use.
Ref<NSObject> resultsTableOf(NSObject* self, SEL) { return Ref<NSObject>(static_cast<UISearchDisplayController*>(self)->searchResultsTableView()); }

}

void UISearchDisplayController::describe(objc::ClassBuilder<UISearchDisplayController>& b)
{
    using Bar = UISearchBarDelegate;
    // Names the bar methods this class overrides; another override would have to be listed too.
    objc::adoptProtocol<Bar, &Bar::searchBarTextDidBeginEditing, &Bar::searchBarTextDidChange, &Bar::searchBarSelectedScopeButtonIndexDidChange,
        &Bar::searchBarSearchButtonClicked, &Bar::searchBarCancelButtonClicked>(b);
    b.getter<&UISearchDisplayController::searchBar>("searchBar");
    b.getter<&UISearchDisplayController::searchContentsController>("searchContentsController");
    b.method("searchResultsTableView", objc::imp(&resultsTableOf));
    b.property<&UISearchDisplayController::delegate, &UISearchDisplayController::setDelegate>("delegate", { .weak = true });
    b.property<&UISearchDisplayController::searchResultsDataSource, &UISearchDisplayController::setSearchResultsDataSource>("searchResultsDataSource",
        { .weak = true });
    b.property<&UISearchDisplayController::searchResultsDelegate, &UISearchDisplayController::setSearchResultsDelegate>("searchResultsDelegate",
        { .weak = true });
    b.property<&UISearchDisplayController::isActive, static_cast<SetActive>(&UISearchDisplayController::setActive)>("active", { .getter = "isActive" });
    // Bound to setActiveImpl because setActive itself sends this selector and would call itself
    // without end.
    b.method<&UISearchDisplayController::setActiveImpl>("setActive:animated:");
}
